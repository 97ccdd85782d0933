#pragma once
// Plain old data types and extents, as stored in property headers.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace abc {

enum class Pod : std::uint8_t {
  Bool = 0, Uint8, Int8, Uint16, Int16, Uint32, Int32, Uint64, Int64,
  Float16, Float32, Float64, String, Wstring,
};
inline constexpr std::uint8_t kPodCount = 14;

// Bytes of one component; strings report the size of one code unit (1 and 4).
[[nodiscard]] constexpr std::size_t PodSize(Pod pod) {
  constexpr std::size_t kSizes[kPodCount] = {1, 1, 1, 2, 2, 4, 4, 8, 8, 2, 4, 8, 1, 4};
  return kSizes[static_cast<std::uint8_t>(pod)];
}

[[nodiscard]] constexpr std::string_view PodName(Pod pod) {
  constexpr std::string_view kNames[kPodCount] = {
      "bool_t",  "uint8_t",  "int8_t",    "uint16_t",  "int16_t", "uint32_t", "int32_t",
      "uint64_t", "int64_t", "float16_t", "float32_t", "float64_t", "string",  "wstring"};
  return kNames[static_cast<std::uint8_t>(pod)];
}

constexpr bool IsStringPod(Pod pod) { return pod == Pod::String || pod == Pod::Wstring; }

struct DataType {
  Pod pod = Pod::Uint8;
  std::uint8_t extent = 1;
  friend constexpr bool operator==(const DataType&, const DataType&) = default;
};

enum class PropertyType : std::uint8_t { Compound, Scalar, Array };

}  // namespace abc
