#include "abc_import/element_values.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace abc_import {
namespace {

using groom::JsonValue;

static_assert(std::endian::native == std::endian::little, "archive values are little-endian");

template <typename T>
T Load(const std::byte* bytes) {
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

JsonValue Component(abc::Pod pod, const std::byte* bytes) {
  switch (pod) {
    case abc::Pod::Float32: return JsonValue(static_cast<double>(Load<float>(bytes)));
    case abc::Pod::Float64: return JsonValue(Load<double>(bytes));
    case abc::Pod::Int32: return JsonValue(Load<std::int32_t>(bytes));
    case abc::Pod::Int16: return JsonValue(static_cast<int>(Load<std::int16_t>(bytes)));
    default: break;
  }
  return JsonValue();
}

}  // namespace

JsonValue NumericElement(abc::Pod pod, std::size_t extent, std::span<const std::byte> bytes,
                         groom::JsonAllocator& allocator) {
  if (extent == 1) return Component(pod, bytes.data());
  JsonValue components(rapidjson::kArrayType);
  components.Reserve(static_cast<rapidjson::SizeType>(extent), allocator);
  const std::size_t size = abc::PodSize(pod);
  for (std::size_t i = 0; i < extent; ++i) components.PushBack(Component(pod, bytes.data() + i * size), allocator);
  return components;
}

JsonValue StringElement(std::string_view text, groom::JsonAllocator& allocator) {
  return groom::JsonStringCopy(text, allocator);
}

}  // namespace abc_import
