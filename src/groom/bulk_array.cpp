/*
 * Wraps a value's column or array in the matching view, which borrows it; any other value gives
 * nullopt.
 */
#include "groom/bulk_array.h"

namespace groom {

std::optional<BulkArray> AsBulkArray(const Value& value) {
  if (const auto* column = std::get_if<Column>(&value.data)) return ColumnElements(*column);
  if (const auto* array = std::get_if<Array>(&value.data)) return ValueElements(*array);
  return std::nullopt;
}

}  // namespace groom
