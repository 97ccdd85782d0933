#pragma once
// The members that hold a groom's bulk (positions, counts, an attribute's values), read
// element by element whether they are held as an array of values or as a column. Both views
// answer the same questions, so each rule is written once for both.

#include "groom/column.h"
#include "groom/value.h"

#include <cstddef>
#include <optional>
#include <variant>

namespace groom {

// The elements of an array of values.
class ValueElements {
 public:
  explicit ValueElements(const Array& array) : array_(array) {}
  std::size_t Size() const { return array_.size(); }
  // Element k. Precondition: k < Size().
  const Value& At(std::size_t k) const { return array_[k]; }
  // Component j of element k. Precondition: TupleSize(k) is greater than j.
  const Value& At(std::size_t k, std::size_t j) const { return std::get<Array>(At(k).data)[j]; }
  // The length of element k when it is an array.
  std::optional<std::size_t> TupleSize(std::size_t k) const {
    const Array* tuple = std::get_if<Array>(&At(k).data);
    if (tuple == nullptr) return std::nullopt;
    return tuple->size();
  }
  bool IsString(std::size_t k) const { return AsString(At(k)) != nullptr; }

 private:
  const Array& array_;
};

// The elements of a column: numbers, or tuples of numbers.
class ColumnElements {
 public:
  explicit ColumnElements(const Column& column) : column_(column), size_(RowCount(column)) {}
  std::size_t Size() const { return size_; }
  // Element k as a number; nullopt when the elements are tuples. Precondition: k < Size().
  std::optional<Number> At(std::size_t k) const {
    if (column_.width != 0) return std::nullopt;
    return NumberAt(column_, k, 0);
  }
  // Precondition: j < TupleSize(k).
  Number At(std::size_t k, std::size_t j) const { return NumberAt(column_, k, j); }
  std::optional<std::size_t> TupleSize(std::size_t) const {
    if (column_.width == 0) return std::nullopt;
    return column_.width;
  }
  bool IsString(std::size_t) const { return false; }

 private:
  const Column& column_;
  std::size_t size_;
};

using BulkArray = std::variant<ValueElements, ColumnElements>;

// `value` as a bulk array when it is an array or a column; nullopt for any other value.
// Precondition: `value` outlives the result.
std::optional<BulkArray> AsBulkArray(const Value& value);

inline std::size_t SizeOf(const BulkArray& array) {
  return std::visit([](const auto& elements) { return elements.Size(); }, array);
}

}  // namespace groom
