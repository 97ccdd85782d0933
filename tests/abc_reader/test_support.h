#pragma once
// Helpers shared by the reader tests: fixture bytes, typed views of samples, the stored time
// samplings and a walk that touches every object, property header and sample an archive holds.

#include "abc_format/archive_format.h"
#include "abc_reader/archive_reader.h"
#include "abc_reader_internal/header_reader.h"
#include "ogawa/ogawa_reader.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace reader_test {

// The bytes of a file in the test data folder.
inline std::vector<std::byte> LoadFixture(const std::string& name) {
  return test_support::ReadFile<std::vector<std::byte>>(test_support::TestData(name));
}

template <class T>
std::vector<T> ValuesOf(std::span<const std::byte> bytes) {
  std::vector<T> values(bytes.size() / sizeof(T));
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(T));
  return values;
}

// The time samplings `file` stores, as the reader parses them.
inline std::vector<abc::TimeSampling> StoredTimeSamplings(std::span<const std::byte> file) {
  const ogawa::File container(file);
  return abc::detail::ParseTimeSamplings(container.ReadData(container.Root().ChildRef(abc::kTimeSamplingsChild)));
}

// Every object of `archive` in walk order (pre-order, children in index order), found with
// an explicit stack.
inline std::vector<abc::ObjectReader> ObjectsInWalkOrder(const abc::ArchiveReader& archive) {
  std::vector<abc::ObjectReader> found;
  std::vector<abc::ObjectReader> stack{archive.Top()};
  while (!stack.empty()) {
    found.push_back(std::move(stack.back()));
    stack.pop_back();
    const abc::ObjectReader& object = found.back();
    for (std::size_t i = object.NumChildren(); i-- > 0;) stack.push_back(object.Child(i));
  }
  return found;
}

struct WalkCounts {
  std::size_t objects = 0;
  std::size_t properties = 0;
  std::size_t samples = 0;
};

// Sample indices a walk reads: the first few and the last (a count may be huge).
inline std::vector<std::uint64_t> SampleIndices(std::uint32_t num_samples) {
  std::vector<std::uint64_t> indices;
  for (std::uint64_t i = 0; i < std::min<std::uint64_t>(num_samples, 8); ++i) indices.push_back(i);
  if (num_samples > 8) indices.push_back(num_samples - 1);
  return indices;
}

// Visits every object, property and (a selection of) samples with explicit stacks, counting
// them in `counts` as it goes, so that a walk ended by an error still shows how far it got.
inline void WalkEverything(const abc::ArchiveReader& archive, WalkCounts& counts) {
  std::vector<abc::ObjectReader> objects{archive.Top()};
  while (!objects.empty()) {
    const abc::ObjectReader object = std::move(objects.back());
    objects.pop_back();
    ++counts.objects;
    (void)object.Metadata().Get("schema");
    for (std::size_t i = 0; i < object.NumChildren(); ++i) objects.push_back(object.Child(i));
    std::vector<abc::CompoundReader> compounds{object.Properties()};
    while (!compounds.empty()) {
      const abc::CompoundReader compound = std::move(compounds.back());
      compounds.pop_back();
      for (std::size_t i = 0; i < compound.NumProperties(); ++i) {
        const abc::PropertyHeader& header = compound.Header(i);
        ++counts.properties;
        if (header.type == abc::PropertyType::Compound) {
          compounds.push_back(compound.Compound(i));
          continue;
        }
        for (const std::uint64_t sample : SampleIndices(header.num_samples)) {
          if (header.type == abc::PropertyType::Scalar) {
            (void)compound.ReadScalar(i, sample);
          } else {
            (void)compound.ReadArray(i, sample);
          }
          ++counts.samples;
        }
      }
    }
  }
}

inline WalkCounts WalkEverything(const abc::ArchiveReader& archive) {
  WalkCounts counts;
  WalkEverything(archive, counts);
  return counts;
}

}  // namespace reader_test
