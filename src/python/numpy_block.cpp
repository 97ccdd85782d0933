/*
 * Turns a numpy buffer into nested JSON arrays by walking each dimension through its byte strides.
 * FillJsonArray picks the Filler matching the element type. Each element is then widened to the
 * widest type of its family (bool, int64, uint64 or double) and pushed with the given allocator.
 * Meanwhile a flag records whether every floating-point element was finite.
 */
#include "python/numpy_block.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace python {
namespace {

template <typename T>
T Load(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);  // strides need not keep elements aligned
  return value;
}

// Only the double overload touches the flag. A float32 is widened to double first, so its
// infinities and NaNs are caught there too.
groom::JsonValue JsonNumber(bool value, bool&) { return groom::JsonValue(value); }
groom::JsonValue JsonNumber(std::int64_t value, bool&) { return groom::JsonValue(value); }
groom::JsonValue JsonNumber(std::uint64_t value, bool&) { return groom::JsonValue(value); }
groom::JsonValue JsonNumber(double value, bool& finite) {
  finite = finite && std::isfinite(value);
  return groom::JsonValue(value);
}

// The widest type of the element's family, whose JSON value is the element's.
template <typename T>
using JsonType = std::conditional_t<std::is_same_v<T, bool>, bool,
                 std::conditional_t<std::is_floating_point_v<T>, double,
                 std::conditional_t<std::is_signed_v<T>, std::int64_t, std::uint64_t>>>;

template <typename T>
class Filler {
 public:
  Filler(const NumpyBlock& block, groom::JsonAllocator& allocator)
      : block_(block), allocator_(allocator) {}

  void Fill(groom::JsonValue& target, std::size_t dimension, const char* at) {
    const std::size_t extent = block_.shape[dimension];
    const std::ptrdiff_t stride = block_.strides[dimension];
    target.SetArray();
    target.Reserve(static_cast<rapidjson::SizeType>(extent), allocator_);
    const bool innermost = dimension + 1 == block_.shape.size();
    // `at` moves by the dimension's stride, which may be negative. Take shape (2,3) of float64
    // with strides (24,8): row 1 starts at data+24, and its elements sit at +24, +32 and +40.
    for (std::size_t i = 0; i < extent; ++i, at += stride) {
      if (innermost) {
        // The element is loaded as its own type, then widened. An int8 -5 becomes int64 -5, and a
        // uint8 200 becomes uint64 200, matching how the reader holds integer literals.
        target.PushBack(JsonNumber(static_cast<JsonType<T>>(Load<T>(at)), finite_), allocator_);
      } else {
        groom::JsonValue row;
        Fill(row, dimension + 1, at);
        target.PushBack(row, allocator_);
      }
    }
  }
  bool Finite() const { return finite_; }

 private:
  const NumpyBlock& block_;
  groom::JsonAllocator& allocator_;
  // Once an element makes this false, `finite && ...` keeps it false, while the fill still goes on
  // to the end.
  bool finite_ = true;
};

template <typename T>
bool FillAs(const NumpyBlock& block, groom::JsonValue& target, groom::JsonAllocator& allocator) {
  Filler<T> filler(block, allocator);
  filler.Fill(target, 0, block.data);
  return filler.Finite();
}

}  // namespace

bool FillJsonArray(const NumpyBlock& block, groom::JsonValue& target,
                   groom::JsonAllocator& allocator) {
  switch (block.type) {
    case ElementType::Bool: return FillAs<bool>(block, target, allocator);
    case ElementType::Int8: return FillAs<std::int8_t>(block, target, allocator);
    case ElementType::Int16: return FillAs<std::int16_t>(block, target, allocator);
    case ElementType::Int32: return FillAs<std::int32_t>(block, target, allocator);
    case ElementType::Int64: return FillAs<std::int64_t>(block, target, allocator);
    case ElementType::UInt8: return FillAs<std::uint8_t>(block, target, allocator);
    case ElementType::UInt16: return FillAs<std::uint16_t>(block, target, allocator);
    case ElementType::UInt32: return FillAs<std::uint32_t>(block, target, allocator);
    case ElementType::UInt64: return FillAs<std::uint64_t>(block, target, allocator);
    case ElementType::Float32: return FillAs<float>(block, target, allocator);
    case ElementType::Float64: return FillAs<double>(block, target, allocator);
  }
  return true;
}

}  // namespace python
