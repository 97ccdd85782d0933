#pragma once
// The members that hold a groom's bulk (positions, counts, an attribute's values), held as an
// array of values or as a column. Both views answer the same questions of shape (size, tuple
// size, strings), so the rules of shape are written once for both; an array of values is read
// element by element, a column's numbers in one loop over its storage (column_doubles.h).

#include "groom/column.h"
#include "groom/value.h"

#include <cassert>
#include <cstddef>
#include <optional>
#include <variant>

namespace groom {

// The elements of an array of values.
class ValueElements {
 public:
  explicit ValueElements(const Array& array) : array_(array) {}
  [[nodiscard]] std::size_t Size() const { return array_.size(); }
  // Element k. Precondition: k < Size().
  [[nodiscard]] const Value& At(std::size_t k) const {
    assert(k < Size());
    return array_[k];
  }
  // Component j of element k. Precondition: TupleSize(k) is greater than j.
  [[nodiscard]] const Value& At(std::size_t k, std::size_t j) const {
    assert(TupleSize(k).value_or(0) > j);
    return std::get<Array>(At(k).data)[j];
  }
  // The length of element k when it is an array.
  [[nodiscard]] std::optional<std::size_t> TupleSize(std::size_t k) const {
    const Array* tuple = std::get_if<Array>(&At(k).data);
    if (tuple == nullptr) return std::nullopt;
    return tuple->size();
  }
  [[nodiscard]] bool IsString(std::size_t k) const { return AsString(At(k)) != nullptr; }

 private:
  const Array& array_;
};

// The elements of a column: numbers, or tuples of numbers.
class ColumnElements {
 public:
  explicit ColumnElements(const Column& column) : column_(column), size_(RowCount(column)) {}
  [[nodiscard]] std::size_t Size() const { return size_; }
  [[nodiscard]] std::optional<std::size_t> TupleSize(std::size_t) const {
    if (column_.width == 0) return std::nullopt;
    return column_.width;
  }
  [[nodiscard]] bool IsString(std::size_t) const { return false; }
  [[nodiscard]] const Column& Numbers() const { return column_; }

 private:
  const Column& column_;
  std::size_t size_;
};

using BulkArray = std::variant<ValueElements, ColumnElements>;

// `value` as a bulk array when it is an array or a column; nullopt for any other value.
// Precondition: `value` outlives the result.
[[nodiscard]] std::optional<BulkArray> AsBulkArray(const Value& value);

[[nodiscard]] inline std::size_t SizeOf(const BulkArray& array) {
  return std::visit([](const auto& elements) { return elements.Size(); }, array);
}

}  // namespace groom
