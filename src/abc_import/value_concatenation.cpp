/*
 * Appends one attribute value's elements to another's, keeping numbers in column form when the two
 * columns can be joined and falling back to an array of per-element values otherwise.
 * AppendElements first tries AppendNumbers, which tries a stored-double join, then widens mixed
 * made and held doubles, then joins plain number vectors of the same alternative and width. When
 * that declines, TakeElements turns each side into an array, expanding a column row by row through
 * ElementArray, and the two arrays are concatenated into `target`.
 */
#include "abc_import/value_concatenation.h"

#include "abc_import/stored_doubles.h"
#include "groom/bulk_array.h"

#include <cassert>
#include <iterator>
#include <type_traits>
#include <utility>
#include <variant>

namespace abc_import {
namespace {

using groom::Array;
using groom::Column;
using groom::NumberValue;

// Appends the numbers of `source` when both columns hold them alike; false otherwise.
bool AppendNumbers(Column& target, Column& source) {
  if (AppendStoredDoubles(target, source)) return true;
  // The variant alternatives differ, so both sides are widened before the checks below compare
  // them again.
  if (target.numbers.index() != source.numbers.index()) {
    // Doubles held and doubles made (a node's indexed parameter beside another's stored one)
    // join as held doubles.
    groom::WidenMadeNumbers(target);
    groom::WidenMadeNumbers(source);
  }
  // Rows of different widths cannot share one flat vector; for example, width 2 beside width 3
  // would misalign every later element.
  if (target.width != source.width || target.numbers.index() != source.numbers.index()) return false;
  return std::visit(
      [&](auto& numbers) {
        using Numbers = std::decay_t<decltype(numbers)>;
        // Block and shared-row alternatives are not appended in place; false sends both values
        // down the element-array path.
        if constexpr (std::is_same_v<Numbers, groom::NumberBlock> ||
                      std::is_same_v<Numbers, std::shared_ptr<const groom::DoubleRows>>) {
          return false;
        } else {
          Numbers& more = std::get<Numbers>(source.numbers);
          numbers.insert(numbers.end(), more.begin(), more.end());
          return true;
        }
      },
      target.numbers);
}

// Each element of the column as a value: a number, or an array of `width` numbers.
Array ElementArray(const Column& column) {
  const std::size_t rows = groom::RowCount(column);
  Array elements;
  elements.reserve(rows);
  for (std::size_t row = 0; row < rows; ++row) {
    // Width 0 is one number a row, so the row becomes a bare number; for example, width 3 with 2
    // rows gives two arrays of three numbers.
    if (column.width == 0) {
      elements.push_back(NumberValue(groom::NumberAt(column, row, 0)));
      continue;
    }
    Array tuple;
    tuple.reserve(column.width);
    for (std::size_t j = 0; j < column.width; ++j) tuple.push_back(NumberValue(groom::NumberAt(column, row, j)));
    elements.emplace_back().data = std::move(tuple);
  }
  return elements;
}

Array TakeElements(groom::Value&& value) {
  // A column is expanded into values; an array is moved out as it is.
  if (const Column* column = std::get_if<Column>(&value.data)) return ElementArray(*column);
  return std::move(std::get<Array>(value.data));
}

}  // namespace

void AppendElements(groom::Value& target, groom::Value&& source) {
  assert(groom::AsBulkArray(target) && groom::AsBulkArray(source));
  Column* target_column = std::get_if<Column>(&target.data);
  Column* source_column = std::get_if<Column>(&source.data);
  // The column join happens only when both sides are columns and AppendNumbers accepts them; any
  // other case rebuilds `target` as an array.
  if (target_column != nullptr && source_column != nullptr && AppendNumbers(*target_column, *source_column)) return;
  Array elements = TakeElements(std::move(target));
  Array more = TakeElements(std::move(source));
  elements.insert(elements.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
  target.data = std::move(elements);
}

}  // namespace abc_import
