/*
 * Finds which arrays of a read document can become numpy arrays, and copies their numbers out. The
 * find step looks at "positions", "counts" and every attribute of each attribute collection in the
 * root. It records a shape (kind, rows, columns) for each array whose numbers share one kind,
 * keyed by the value's address. CopyNumbers later uses that shape to write the numbers flat, in
 * row order. Because the keys point into the document, the document must not change or move while
 * the map is used.
 */
#include "python/numeric_arrays.h"

#include "groom/vocabulary.h"

#include <cmath>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace python {
namespace {

// A literal with a fraction or exponent is Float64, and an integer up to 2^63-1 is Int64. An
// integer between 2^63 and 2^64-1 gives nullopt, which leaves its whole array a list.
std::optional<NumericKind> KindOf(const groom::JsonValue& value) {
  if (value.IsDouble()) return NumericKind::Float64;
  if (value.IsInt64()) return NumericKind::Int64;
  return std::nullopt;  // not a number, or an integer above the signed 64-bit range
}

// The one kind of all of `values`, if they have one.
std::optional<NumericKind> CommonKind(const groom::JsonValue& values, std::optional<NumericKind> kind) {
  // The incoming `kind` carries one kind across the rows of a table: after row [1,2] sets Int64,
  // row [1.5,2] fails at 1.5. An empty `values` returns `kind` unchanged.
  for (const groom::JsonValue& value : values.GetArray()) {
    const std::optional<NumericKind> own = KindOf(value);
    if (!own || (kind && own != kind)) return std::nullopt;
    kind = own;
  }
  return kind;
}

std::optional<NumericShape> ShapeOf(const groom::JsonValue& array) {
  // The caller guarantees the array is not empty, and its first element decides the dimension. For
  // [1,[2]] the scalar branch runs, and [2] has no kind, so the array is refused.
  const groom::JsonValue& first = array[0];
  if (!first.IsArray()) {
    const std::optional<NumericKind> kind = CommonKind(array, std::nullopt);
    if (!kind) return std::nullopt;
    return NumericShape{*kind, array.Size(), 0};
  }
  const rapidjson::SizeType columns = first.Size();
  // A table of empty rows such as [[],[]] is refused. Because the first row is then never empty,
  // `kind` is set after it.
  if (columns == 0) return std::nullopt;
  std::optional<NumericKind> kind;
  for (const groom::JsonValue& row : array.GetArray()) {
    if (!row.IsArray() || row.Size() != columns) return std::nullopt;
    kind = CommonKind(row, kind);
    if (!kind) return std::nullopt;
  }
  return NumericShape{*kind, array.Size(), columns};
}

void AddIfNumeric(const groom::JsonValue& value, NumericArrays& found) {
  if (!value.IsArray() || value.Empty()) return;
  if (const std::optional<NumericShape> shape = ShapeOf(value)) found.emplace(&value, *shape);
}

template <typename T>
T NumberAs(const groom::JsonValue& value) {
  if constexpr (std::is_same_v<T, double>) {
    return value.GetDouble();
  } else {
    return value.GetInt64();
  }
}

template <typename T>
void CopyAs(const groom::JsonValue& array, const NumericShape& shape, T* out) {
  for (const groom::JsonValue& element : array.GetArray()) {
    // With no columns each element is itself a number. Otherwise a row's components go out one
    // after another, so [[1,2,3],[4,5,6]] writes 1 to 6.
    if (shape.columns == 0) {
      *out++ = NumberAs<T>(element);
      continue;
    }
    for (const groom::JsonValue& component : element.GetArray()) *out++ = NumberAs<T>(component);
  }
}

}  // namespace

NumericArrays FindNumericArrays(const groom::JsonValue& root) {
  NumericArrays found;
  for (const auto& member : root.GetObject()) {
    const std::string_view name = groom::JsonString(member.name);
    const groom::JsonValue& value = member.value;
    // Empty "positions" and "counts" still get a shape, (0,3) of doubles and (0,) of integers, so
    // they come out as numpy arrays rather than empty lists.
    if (name == groom::kPositions && value.IsArray() && value.Empty()) {
      found.emplace(&value, NumericShape{NumericKind::Float64, 0, 3});
    } else if (name == groom::kCounts && value.IsArray() && value.Empty()) {
      found.emplace(&value, NumericShape{NumericKind::Int64, 0, 0});
    } else if (name == groom::kPositions || name == groom::kCounts) {
      AddIfNumeric(value, found);
    } else if (groom::IsAttributeCollectionName(name) && value.IsObject()) {
      for (const auto& attribute : value.GetObject()) AddIfNumeric(attribute.value, found);
    }
  }
  return found;
}

// The walk recurses as deep as the value is nested and stops at the first non-finite double.
void CheckSavable(const groom::JsonValue& value) {
  if (value.IsDouble() && !std::isfinite(value.GetDouble())) throw std::runtime_error("Failed writing JSON");
  if (value.IsArray()) {
    for (const groom::JsonValue& element : value.GetArray()) CheckSavable(element);
  } else if (value.IsObject()) {
    for (const auto& member : value.GetObject()) CheckSavable(member.value);
  }
}

void CopyNumbers(const groom::JsonValue& array, const NumericShape& shape, std::int64_t* out) {
  CopyAs(array, shape, out);
}

void CopyNumbers(const groom::JsonValue& array, const NumericShape& shape, double* out) {
  CopyAs(array, shape, out);
}

}  // namespace python
