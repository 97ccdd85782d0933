#include "groom/bulk_array.h"

namespace groom {

std::optional<BulkArray> AsBulkArray(const JsonValue& value, const NumberBlocks& blocks) {
  if (const auto block = blocks.find(&value); block != blocks.end()) return BlockElements(block->second);
  if (value.IsArray()) return JsonElements(value);
  return std::nullopt;
}

JsonValue CopyAsJson(const BulkArray& array, JsonAllocator& allocator) {
  if (const auto* json = std::get_if<JsonElements>(&array)) return JsonValue(json->Array(), allocator);
  JsonValue copy;
  FillJsonArray(std::get<BlockElements>(array).Block(), copy, allocator);
  return copy;
}

}  // namespace groom
