#pragma once
// A numpy array's numbers as a JSON array, filled without the GIL.

#include "groom/json_types.h"

#include <cstddef>
#include <vector>

namespace python {

enum class ElementType { Bool, Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64, Float32, Float64 };

// Where an array's elements are: the buffer, the extent and byte stride of each dimension,
// and the element type in native byte order. Plain data; the array itself is kept alive by
// whoever made the block.
struct NumpyBlock {
  const char* data = nullptr;
  std::vector<std::size_t> shape;
  std::vector<std::ptrdiff_t> strides;
  ElementType type = ElementType::Float64;
};

// Makes `target` the nested JSON array of the block's elements, one array level per
// dimension: booleans, integers held as the JSON reader holds integer literals, doubles.
// Returns false when a floating-point element is not finite (json.dumps writes it as a word
// that the reader refuses); the array is complete all the same.
// Precondition: block.shape is not empty; the buffer stays valid and unchanged meanwhile.
bool FillJsonArray(const NumpyBlock& block, groom::JsonValue& target,
                   groom::JsonAllocator& allocator);

}  // namespace python
