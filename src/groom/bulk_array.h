#pragma once
// The members that hold a groom's bulk (positions, counts, an attribute's values), read
// element by element whether they are held as an array of values or as a column. Both views
// answer the same questions, so each rule is written once for both.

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
  // Element k as a number; nullopt when the elements are tuples. Precondition: k < Size().
  [[nodiscard]] std::optional<Number> At(std::size_t k) const {
    if (column_.width != 0) return std::nullopt;
    return NumberAt(column_, k, 0);
  }
  // Precondition: j < TupleSize(k).
  [[nodiscard]] Number At(std::size_t k, std::size_t j) const { return NumberAt(column_, k, j); }
  [[nodiscard]] std::optional<std::size_t> TupleSize(std::size_t) const {
    if (column_.width == 0) return std::nullopt;
    return column_.width;
  }
  [[nodiscard]] bool IsString(std::size_t) const { return false; }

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
