/*
 * Turns stored element bytes into groom values. NumericColumn converts every component at once
 * through Convert, which copies each component out with memcpy and casts it to the column's number
 * type. ArchiveNumericColumn converts only integers and keeps float32 and float64 bytes where they
 * lie, as one stored run. StringArray copies each text into a string value.
 */
#include "abc_import/element_values.h"

#include "abc_import/stored_doubles.h"
#include "platform/memory_advice.h"

#include <cassert>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace abc_import {
namespace {

// Components are copied bit for bit from the archive, so the host byte order must match the stored
// little-endian order.
static_assert(std::endian::native == std::endian::little, "archive values are little-endian");

// Each stored component converted to the column's number type, in order. Appended to reserved
// room rather than assigned over a zeroed vector: zeroing would touch every page twice.
template <typename Stored, typename Held>
std::vector<Held> Convert(std::span<const std::byte> bytes) {
  const std::size_t count = bytes.size() / sizeof(Stored);
  std::vector<Held> numbers;
  numbers.reserve(count);
  platform::AdviseHugePages(numbers.data(), count * sizeof(Held));
  for (std::size_t i = 0; i < count; ++i) {
    Stored stored;
    std::memcpy(&stored, bytes.data() + i * sizeof(Stored), sizeof stored);
    numbers.push_back(static_cast<Held>(stored));
  }
  return numbers;
}

}  // namespace

groom::Column NumericColumn(abc::Pod pod, std::size_t extent, std::span<const std::byte> bytes) {
  assert(extent >= 1 && bytes.size() % (extent * abc::PodSize(pod)) == 0);
  // Width 0 marks a column of single numbers: extent 1 gives one number per element, while extent
  // 3 gives rows of three.
  const std::size_t width = extent == 1 ? 0 : extent;
  switch (pod) {
    case abc::Pod::Float32: return groom::DoubleColumn(Convert<float, double>(bytes), width);
    case abc::Pod::Float64: return groom::DoubleColumn(Convert<double, double>(bytes), width);
    case abc::Pod::Int32: return groom::IntegerColumn(Convert<std::int32_t, std::int64_t>(bytes), width);
    // Any other pod falls through to the int16 conversion below, so callers must pass only the
    // four pods of the precondition.
    default: break;
  }
  return groom::IntegerColumn(Convert<std::int16_t, std::int64_t>(bytes), width);
}

groom::Column ArchiveNumericColumn(abc::Pod pod, std::size_t extent, std::span<const std::byte> bytes) {
  // The single run has no world matrix, so its values are later read through StoredDoubles without
  // any transform.
  if (pod != abc::Pod::Float32 && pod != abc::Pod::Float64) return NumericColumn(pod, extent, bytes);
  return StoredColumn({StoredRun{bytes, pod, std::nullopt}}, extent);
}

groom::Array StringArray(std::span<const std::string> texts) {
  groom::Array elements;
  elements.reserve(texts.size());
  for (const std::string& text : texts) elements.push_back(groom::StringValue(text));
  return elements;
}

}  // namespace abc_import
