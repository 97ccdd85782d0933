#pragma once
// The array members that hold a groom's bulk (positions, counts, attribute values), read
// element by element whether the document holds their values as JSON or as a number block.
// Both kinds give each element as the JSON value the array holds.

#include "groom/json_types.h"
#include "groom/number_block.h"

#include <cstddef>
#include <optional>
#include <variant>

namespace groom {

// The elements of a JSON array.
class JsonElements {
 public:
  explicit JsonElements(const JsonValue& array) : array_(array) {}
  std::size_t Size() const { return array_.Size(); }
  // Element k. Precondition: k < Size().
  const JsonValue& At(std::size_t k) const { return array_[static_cast<rapidjson::SizeType>(k)]; }
  // Component j of element k. Precondition: TupleSize(k) is greater than j.
  const JsonValue& At(std::size_t k, std::size_t j) const {
    return At(k)[static_cast<rapidjson::SizeType>(j)];
  }
  // The length of element k when it is an array.
  std::optional<std::size_t> TupleSize(std::size_t k) const {
    const JsonValue& element = At(k);
    if (!element.IsArray()) return std::nullopt;
    return element.Size();
  }
  const JsonValue& Array() const { return array_; }

 private:
  const JsonValue& array_;
};

// The elements of a block of one dimension (numbers) or two (rows of numbers).
class BlockElements {
 public:
  // Precondition: the block has one or two dimensions.
  explicit BlockElements(const NumberBlock& block) : block_(block) {}
  std::size_t Size() const { return block_.shape[0]; }
  // Element k; a row is given as an empty array, which answers type tests only: its length is
  // TupleSize(k) and its components At(k, j). Precondition: k < Size().
  JsonValue At(std::size_t k) const {
    if (IsTable()) return JsonValue(rapidjson::kArrayType);
    return JsonNumberAt(block_, Offset(k));
  }
  // Precondition: TupleSize(k) is greater than j.
  JsonValue At(std::size_t k, std::size_t j) const {
    return JsonNumberAt(block_, Offset(k) + static_cast<std::ptrdiff_t>(j) * block_.strides[1]);
  }
  std::optional<std::size_t> TupleSize(std::size_t) const {
    if (!IsTable()) return std::nullopt;
    return block_.shape[1];
  }
  const NumberBlock& Block() const { return block_; }

 private:
  bool IsTable() const { return block_.shape.size() == 2; }
  std::ptrdiff_t Offset(std::size_t k) const { return static_cast<std::ptrdiff_t>(k) * block_.strides[0]; }

  const NumberBlock& block_;
};

using BulkArray = std::variant<JsonElements, BlockElements>;

// `value` as a bulk array: the block that stands for it, or the value itself when it is a JSON
// array; nullopt for any other value. Precondition: every block in `blocks` has one or two
// dimensions; `value` and the blocks outlive the result.
std::optional<BulkArray> AsBulkArray(const JsonValue& value, const NumberBlocks& blocks);

inline std::size_t SizeOf(const BulkArray& array) {
  return std::visit([](const auto& elements) { return elements.Size(); }, array);
}

// A deep copy of the array as a JSON array in `allocator`.
JsonValue CopyAsJson(const BulkArray& array, JsonAllocator& allocator);

}  // namespace groom
