#pragma once
// A block of numbers in memory (a numpy array's buffer, for one) and the JSON values it holds:
// a document may carry such a block in place of a large array of numbers.

#include "groom/json_types.h"

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace groom {

enum class NumberType { Bool, Int8, Int16, Int32, Int64, UInt8, UInt16, UInt32, UInt64, Float32, Float64 };

// Where a block's elements are: the buffer, the extent and byte stride of each dimension, and
// the element type in native byte order. Plain data; its owner keeps the buffer alive.
struct NumberBlock {
  const char* data = nullptr;
  std::vector<std::size_t> shape;
  std::vector<std::ptrdiff_t> strides;
  NumberType type = NumberType::Float64;
};

// Blocks standing in for array values of a document, by the address of the value each
// replaces; that value is an empty array.
using NumberBlocks = std::unordered_map<const JsonValue*, NumberBlock>;

// The element `offset` bytes into the block's data as the JSON reader holds the literal
// json.dumps writes for it: a boolean, an integer of its signedness, or a double.
// Precondition: an element of the block starts there.
JsonValue JsonNumberAt(const NumberBlock& block, std::ptrdiff_t offset);

// Makes `target` the nested JSON array of the block's elements, one array level per dimension.
// Precondition: block.shape is not empty; the buffer stays valid and unchanged meanwhile.
void FillJsonArray(const NumberBlock& block, JsonValue& target, JsonAllocator& allocator);

// False when a floating-point element is not finite: json.dumps writes it as a word that the
// JSON reader refuses. Precondition: block.shape is not empty.
bool HasOnlyFiniteNumbers(const NumberBlock& block);

}  // namespace groom
