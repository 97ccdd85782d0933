#pragma once
// Builds small Ogawa archives block by block for reader tests, including shapes no writer
// produces: shared or cyclic groups, wrong sizes, odd headers. Blocks are appended in call
// order; references are returned as stored (bit 63 marks data).

#include "abc_format/data_type.h"

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace reader_test {

inline constexpr std::uint64_t kData = std::uint64_t{1} << 63;

template <class T>
std::string Bytes(std::initializer_list<T> values) {
  std::string out(values.size() * sizeof(T), '\0');
  if (!out.empty()) std::memcpy(out.data(), std::data(values), out.size());
  return out;
}

template <class T>
std::string Le(T value) {
  std::string out(sizeof(T), '\0');
  std::memcpy(out.data(), &value, sizeof(T));
  return out;
}

class RawArchive {
 public:
  RawArchive() : bytes_(16, '\0') {}

  std::uint64_t Data(const std::string& payload) {
    if (payload.empty()) return kData;
    const std::uint64_t at = bytes_.size();
    bytes_ += Le<std::uint64_t>(payload.size()) + payload;
    return at | kData;
  }
  std::uint64_t Group(const std::vector<std::uint64_t>& children) {
    if (children.empty()) return 0;
    const std::uint64_t at = bytes_.size();
    bytes_ += Le<std::uint64_t>(children.size());
    for (const std::uint64_t child : children) bytes_ += Le(child);
    return at;
  }
  // Overwrites child `i` of the group at `group` (for cycles and sharing).
  void SetChild(std::uint64_t group, std::size_t i, std::uint64_t ref) {
    const std::string value = Le(ref);
    bytes_.replace(group + 8 + 8 * i, 8, value);
  }

  // Appends the version blocks, archive metadata, one default time sampling and the
  // metadata table, then the root group, and returns the finished file.
  std::vector<std::byte> Finish(std::uint64_t top, std::int32_t file_version = 0, std::int32_t library = 10809,
                                const std::string& samplings = DefaultSampling(), const std::string& table = "") {
    const std::uint64_t version = Data(Le(file_version));
    const std::uint64_t library_version = Data(Le(library));
    const std::uint64_t metadata = Data("_ai_AlembicVersion=test");
    const std::uint64_t sampling = Data(samplings);
    const std::uint64_t metadata_table = Data(table);
    const std::uint64_t root = Group({version, library_version, top, metadata, sampling, metadata_table});
    std::string file = bytes_;
    std::memcpy(file.data(), "Ogawa\xff\x00\x01", 8);
    file.replace(8, 8, Le(root));
    std::vector<std::byte> out(file.size());
    std::memcpy(out.data(), file.data(), file.size());
    return out;
  }

  static std::string DefaultSampling() { return Le<std::uint32_t>(1) + Le(1.0) + Le<std::uint32_t>(1) + Le(0.0); }

 private:
  std::string bytes_;
};

// A property header with one-byte fields and inline metadata.
struct RawProperty {
  std::string name;
  abc::PropertyType type = abc::PropertyType::Scalar;
  abc::DataType data_type;
  std::string metadata;
  std::uint64_t group = 0;
  std::uint32_t num_samples = 1;
};

inline std::string PropertyHeaderBytes(const RawProperty& p) {
  std::uint32_t info = p.metadata.empty() ? 0 : 0xffu << 20;
  std::string fields;
  if (p.type != abc::PropertyType::Compound) {
    info |= p.type == abc::PropertyType::Scalar ? 1u : 2u;
    info |= static_cast<std::uint32_t>(p.data_type.pod) << 4 | std::uint32_t{p.data_type.extent} << 12 | 0x400u;
    if (p.num_samples <= 1) info |= 0x800;
    fields += static_cast<char>(p.num_samples);
  }
  fields += static_cast<char>(p.name.size()) + p.name;
  if (!p.metadata.empty()) fields += static_cast<char>(p.metadata.size()) + p.metadata;
  return Le(info) + fields;
}

// A compound group: the property groups, then the headers block.
inline std::uint64_t Compound(RawArchive& archive, const std::vector<RawProperty>& properties) {
  if (properties.empty()) return 0;
  std::vector<std::uint64_t> children;
  std::string headers;
  for (const RawProperty& p : properties) {
    children.push_back(p.group);
    headers += PropertyHeaderBytes(p);
  }
  children.push_back(archive.Data(headers));
  return archive.Group(children);
}

inline std::string Digest() { return std::string(16, '\0'); }

inline std::uint64_t ScalarSamples(RawArchive& archive, const std::string& values) {
  return archive.Group({archive.Data(Digest() + values)});
}

inline std::uint64_t ArraySamples(RawArchive& archive, const std::string& values, const std::string& dims = "") {
  const std::uint64_t data = archive.Data(values.empty() ? "" : Digest() + values);
  return archive.Group({data, archive.Data(dims)});
}

struct RawChild {
  std::string name;
  std::string metadata;
  std::uint64_t group = 0;
};

// An object group: properties, children, then the child headers and 32 hash bytes.
inline std::uint64_t Object(RawArchive& archive, std::uint64_t properties, const std::vector<RawChild>& children) {
  std::vector<std::uint64_t> refs{properties};
  std::string headers;
  for (const RawChild& child : children) {
    refs.push_back(child.group);
    headers += Le<std::uint32_t>(child.name.size()) + child.name;
    headers += child.metadata.empty() ? std::string(1, '\0')
                                      : std::string(1, '\xff') + Le<std::uint32_t>(child.metadata.size()) + child.metadata;
  }
  refs.push_back(archive.Data(headers + std::string(32, '\0')));
  return archive.Group(refs);
}

// A string scalar ".instanceSource" compound naming `path`.
inline std::uint64_t InstanceProperties(RawArchive& archive, const std::string& path) {
  return Compound(archive, {{".instanceSource", abc::PropertyType::Scalar, {abc::Pod::String, 1}, "",
                             ScalarSamples(archive, path + std::string(1, '\0'))}});
}

}  // namespace reader_test
