/*
 * Moves a groom's root members into a Python dict in json.loads order and turns bulk members into
 * numpy arrays where their numbers allow. ConvertRootMember sends bulk-array members and the
 * members of attribute collections through ConvertBulk, and every other member through the
 * recursive Convert. ConvertBulk hands a column's int64 or double vector straight to numpy. A
 * plain array of one number kind, or of equally long tuples of one kind, is first copied into a
 * new vector; anything else falls back to Convert. Values are moved out as they are converted, so
 * the groom is left without its columns' buffers.
 */
#include "python/python_from_groom.h"

#include "groom/vocabulary.h"
#include "python/utf8_text.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace python {
namespace py = pybind11;

namespace {

using groom::Number;
using groom::Value;

// Width 0 stands for plain numbers and gives a one-dimensional shape; otherwise the shape is rows
// by width, so rows 4, width 3 gives (4, 3).
std::vector<py::ssize_t> Shape(std::size_t rows, std::size_t width) {
  std::vector<py::ssize_t> shape{static_cast<py::ssize_t>(rows)};
  if (width != 0) shape.push_back(static_cast<py::ssize_t>(width));
  return shape;
}

// A numpy array that takes over the vector's buffer.
template <typename T>
py::array ArrayTakingOver(std::vector<T>&& numbers, std::size_t width) {
  // The vector is flat, so the row count is its length divided by the tuple width: 12 numbers of
  // width 3 give 4 rows, and width 0 divides by 1.
  const std::size_t rows = numbers.size() / (width == 0 ? 1 : width);
  auto owned = std::make_unique<std::vector<T>>(std::move(numbers));
  // The capsule deletes the vector when numpy drops the array. Release comes only after the
  // capsule exists, so if making the capsule throws, the unique_ptr still frees the vector.
  py::capsule owner(owned.get(), [](void* vector) { delete static_cast<std::vector<T>*>(vector); });
  std::vector<T>* vector = owned.release();
  // The array points into the vector's data with the capsule as its owner, so no number is copied
  // here.
  return py::array_t<T>(Shape(rows, width), vector->data(), owner);
}

enum class NumberKind { Int64, Float64 };

std::optional<NumberKind> KindOf(const Value& value) {
  const Number* number = groom::AsNumber(value);
  // Unsigned numbers give no kind, so any array that holds one falls back to a list of Python
  // ints.
  if (number == nullptr || number->form == Number::Form::UInt) return std::nullopt;
  return number->form == Number::Form::Double ? NumberKind::Float64 : NumberKind::Int64;
}

// The one kind of all of `values`, if they have one.
std::optional<NumberKind> CommonKind(const groom::Array& values, std::optional<NumberKind> kind) {
  for (const Value& value : values) {
    const std::optional<NumberKind> own = KindOf(value);
    // Any element whose kind differs from the kind so far ends the search: [1, 2.5] gives nullopt
    // and stays a list. Because `kind` comes in from the caller, every row of tuples must share
    // one kind.
    if (!own || (kind && own != kind)) return std::nullopt;
    kind = own;
  }
  return kind;
}

struct NumericShape {
  NumberKind kind;
  std::size_t width;  // 0 for numbers, else the tuples' length
};

std::optional<NumericShape> ShapeOf(const groom::Array& array) {
  // An empty array has no kind, so it becomes an empty list rather than a numpy array.
  if (array.empty()) return std::nullopt;
  // The first element decides whether rows are plain numbers or tuples. A later element of the
  // other sort then fails KindOf or the tuple test.
  const auto* first = std::get_if<groom::Array>(&array.front().data);
  if (first == nullptr) {
    const std::optional<NumberKind> kind = CommonKind(array, std::nullopt);
    if (!kind) return std::nullopt;
    return NumericShape{*kind, 0};
  }
  const std::size_t width = first->size();
  // Rows of empty tuples are left to Convert, since they would give no number kind.
  if (width == 0) return std::nullopt;
  std::optional<NumberKind> kind;
  for (const Value& row : array) {
    const auto* tuple = std::get_if<groom::Array>(&row.data);
    if (tuple == nullptr || tuple->size() != width) return std::nullopt;
    kind = CommonKind(*tuple, kind);
    if (!kind) return std::nullopt;
  }
  return NumericShape{*kind, width};
}

template <typename T>
T NumberAs(const Value& value) {
  // The pointer is dereferenced unchecked because ShapeOf has already proved every element a
  // number of this kind.
  const Number number = *groom::AsNumber(value);
  if constexpr (std::is_same_v<T, double>) {
    return number.bits.d;
  } else {
    return number.bits.i;
  }
}

template <typename T>
py::array CopiedArray(const groom::Array& array, std::size_t width) {
  std::vector<T> numbers;
  // Reserves rows times width numbers, or one per row for width 0, matching the flat layout
  // ArrayTakingOver expects.
  numbers.reserve(array.size() * (width == 0 ? 1 : width));
  for (const Value& element : array) {
    if (width == 0) {
      numbers.push_back(NumberAs<T>(element));
      continue;
    }
    // std::get cannot throw here, because ShapeOf checked that every row is an array of `width`
    // numbers.
    for (const Value& component : std::get<groom::Array>(element.data)) numbers.push_back(NumberAs<T>(component));
  }
  return ArrayTakingOver(std::move(numbers), width);
}

py::object Convert(Value&& value);

py::object ConvertColumn(groom::Column&& column) {
  if (auto* doubles = std::get_if<std::vector<double>>(&column.numbers)) {
    return ArrayTakingOver(std::move(*doubles), column.width);
  }
  if (auto* integers = std::get_if<std::vector<std::int64_t>>(&column.numbers)) {
    return ArrayTakingOver(std::move(*integers), column.width);
  }
  // Columns of another storage come from other sources than the import: as their values.
  groom::Array values;
  // Rebuilds the column row by row as number values, with tuples when the width is above 0, and
  // converts that array as ordinary values.
  const std::size_t rows = groom::RowCount(column);
  for (std::size_t row = 0; row < rows; ++row) {
    if (column.width == 0) {
      values.push_back(groom::NumberValue(groom::NumberAt(column, row, 0)));
      continue;
    }
    groom::Array tuple;
    for (std::size_t j = 0; j < column.width; ++j) tuple.push_back(groom::NumberValue(groom::NumberAt(column, row, j)));
    values.push_back(Value{std::move(tuple)});
  }
  return Convert(Value{std::move(values)});
}

// A bulk member's value: numpy where its numbers allow.
py::object ConvertBulk(Value&& value) {
  // A column never reaches ShapeOf; its storage alone decides whether numpy takes it over.
  if (auto* column = std::get_if<groom::Column>(&value.data)) return ConvertColumn(std::move(*column));
  if (const auto* array = std::get_if<groom::Array>(&value.data)) {
    if (const std::optional<NumericShape> shape = ShapeOf(*array)) {
      if (shape->kind == NumberKind::Int64) return CopiedArray<std::int64_t>(*array, shape->width);
      return CopiedArray<double>(*array, shape->width);
    }
  }
  return Convert(std::move(value));
}

py::object ConvertNumber(Number number) {
  switch (number.form) {
    case Number::Form::Int: return py::int_(number.bits.i);
    case Number::Form::UInt: return py::int_(number.bits.u);
    // Double leaves the switch for the float return below it.
    case Number::Form::Double: break;
  }
  return py::float_(number.bits.d);
}

// An object's members as a dict: a repeated name keeps its first place and takes the last
// value, as in json.loads. `convert` makes each member's value.
template <typename ConvertMember>
py::dict ConvertMembers(groom::Object&& members, const ConvertMember& convert) {
  py::dict dict;
  for (groom::Member& member : members) dict[TextFromBytes(member.name)] = convert(member);
  return dict;
}

py::object Convert(Value&& value) {
  return std::visit(
      [](auto&& held) -> py::object {
        using Held = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<Held, std::monostate>) {
          return py::none();
        } else if constexpr (std::is_same_v<Held, bool>) {
          return py::bool_(held);
        } else if constexpr (std::is_same_v<Held, Number>) {
          return ConvertNumber(held);
        } else if constexpr (std::is_same_v<Held, std::string>) {
          return TextFromBytes(held);
        } else if constexpr (std::is_same_v<Held, groom::Array>) {
          py::list list(held.size());
          for (std::size_t i = 0; i < held.size(); ++i) list[i] = Convert(std::move(held[i]));
          return list;
        } else if constexpr (std::is_same_v<Held, groom::Object>) {
          // Nested objects go through Convert only, so ConvertBulk applies only at the root and
          // inside attribute collections.
          return ConvertMembers(std::move(held), [](groom::Member& member) { return Convert(std::move(member.value)); });
        } else {
          // Whatever else the value holds is passed to ConvertColumn as a column, so a column met
          // anywhere in the tree still becomes a numpy array where its storage allows.
          return ConvertColumn(std::move(held));
        }
      },
      std::move(value.data));
}

py::object ConvertRootMember(groom::Member& member) {
  switch (groom::RoleOfRootMember(member.name)) {
    case groom::RootMemberRole::BulkArray: return ConvertBulk(std::move(member.value));
    case groom::RootMemberRole::AttributeCollection:
      if (groom::Object* collection = groom::AsObject(member.value)) {
        return ConvertMembers(std::move(*collection),
                              [](groom::Member& attribute) { return ConvertBulk(std::move(attribute.value)); });
      }
      // An attribute collection that is not an object falls through to Convert and gives what
      // json.loads gives.
      break;
    case groom::RootMemberRole::Other: break;
  }
  return Convert(std::move(member.value));
}

}  // namespace

// Each root member goes through ConvertRootMember under the same repeated-name rule as nested
// objects.
py::object PythonFromGroom(groom::Groom&& groom) { return ConvertMembers(std::move(groom.members), ConvertRootMember); }

}  // namespace python
