/*
 * Reads the elements of a strided, typed buffer as JSON values, builds nested arrays from them,
 * and checks floating-point elements for finiteness. Each element is found by a byte offset from
 * data, made by adding one stride per dimension index. It is loaded with memcpy and converted by
 * its NumberType in JsonNumberAt. Fill recurses once per dimension. AllFinite scans a gapless
 * C-ordered buffer as one run, and otherwise scans each innermost row that VisitRows yields.
 */
#include "groom/number_block.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace groom {
namespace {

template <typename T>
T Load(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);  // strides need not keep elements aligned
  return value;
}

// Calls visit(offset) for each row of the innermost dimension, from dimension `dimension` on.
template <typename Visit>
void VisitRows(const NumberBlock& block, std::size_t dimension, std::ptrdiff_t offset, const Visit& visit) {
  // At the last dimension the offset is the start of one innermost row, and the visitor walks that
  // row itself.
  if (dimension + 1 == block.shape.size()) {
    visit(offset);
    return;
  }
  // Each index of this dimension advances the offset by its byte stride, which as a signed value
  // may step backwards.
  for (std::size_t i = 0; i < block.shape[dimension]; ++i, offset += block.strides[dimension]) {
    VisitRows(block, dimension + 1, offset, visit);
  }
}

void Fill(const NumberBlock& block, std::size_t dimension, std::ptrdiff_t offset, JsonValue& target,
          JsonAllocator& allocator) {
  const std::size_t extent = block.shape[dimension];
  target.SetArray();
  // The loop pushes exactly `extent` elements, so reserving them up front avoids regrowth.
  target.Reserve(static_cast<rapidjson::SizeType>(extent), allocator);
  const bool innermost = dimension + 1 == block.shape.size();
  for (std::size_t i = 0; i < extent; ++i, offset += block.strides[dimension]) {
    if (innermost) {
      target.PushBack(JsonNumberAt(block, offset), allocator);
    } else {
      JsonValue row;
      Fill(block, dimension + 1, offset, row, allocator);
      target.PushBack(row, allocator);
    }
  }
}

// A C-ordered block without gaps is checked as one row.
template <typename Float>
bool AllFinite(const NumberBlock& block) {
  std::size_t count = 1;
  bool contiguous = true;
  // Walks the dimensions from last to first, and the block is contiguous when each stride equals
  // the bytes of all later dimensions. For example, shape {2,3} of double needs strides {24,8}. At
  // the end, count is the total number of elements.
  for (std::size_t d = block.shape.size(); d-- > 0;) {
    contiguous = contiguous && block.strides[d] == static_cast<std::ptrdiff_t>(count * sizeof(Float));
    count *= block.shape[d];
  }
  const auto row_is_finite = [&](std::ptrdiff_t offset, std::size_t length, std::ptrdiff_t stride) {
    bool finite = true;
    // Every element of the row is tested, and the row is finite only if none is NaN or infinite.
    for (std::size_t i = 0; i < length; ++i, offset += stride) finite &= std::isfinite(Load<Float>(block.data + offset));
    return finite;
  };
  if (contiguous) return row_is_finite(0, count, sizeof(Float));
  bool finite = true;
  VisitRows(block, 0, 0, [&](std::ptrdiff_t offset) {
    // Once a row fails, && skips the scans of later rows, although VisitRows still walks over
    // them.
    finite = finite && row_is_finite(offset, block.shape.back(), block.strides.back());
  });
  return finite;
}

}  // namespace

JsonValue JsonNumberAt(const NumberBlock& block, std::ptrdiff_t offset) {
  const char* at = block.data + offset;
  switch (block.type) {
    case NumberType::Bool: return JsonValue(Load<std::uint8_t>(at) != 0);
    // Signed types widen to int64 and unsigned types to uint64, so the JSON value keeps the
    // element's signedness. Float32 widens exactly to double.
    case NumberType::Int8: return JsonValue(std::int64_t{Load<std::int8_t>(at)});
    case NumberType::Int16: return JsonValue(std::int64_t{Load<std::int16_t>(at)});
    case NumberType::Int32: return JsonValue(std::int64_t{Load<std::int32_t>(at)});
    case NumberType::Int64: return JsonValue(Load<std::int64_t>(at));
    case NumberType::UInt8: return JsonValue(std::uint64_t{Load<std::uint8_t>(at)});
    case NumberType::UInt16: return JsonValue(std::uint64_t{Load<std::uint16_t>(at)});
    case NumberType::UInt32: return JsonValue(std::uint64_t{Load<std::uint32_t>(at)});
    case NumberType::UInt64: return JsonValue(Load<std::uint64_t>(at));
    case NumberType::Float32: return JsonValue(double{Load<float>(at)});
    case NumberType::Float64: return JsonValue(Load<double>(at));
  }
  return JsonValue();
}

void FillJsonArray(const NumberBlock& block, JsonValue& target, JsonAllocator& allocator) {
  Fill(block, 0, 0, target, allocator);
}

bool HasOnlyFiniteNumbers(const NumberBlock& block) {
  switch (block.type) {
    case NumberType::Float32: return AllFinite<float>(block);
    case NumberType::Float64: return AllFinite<double>(block);
    // Bool and integer elements cannot be non-finite.
    default: return true;
  }
}

}  // namespace groom
