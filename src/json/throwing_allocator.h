#pragma once
// The allocator of RapidJSON's parser and writer stacks. RapidJSON's own C allocator returns
// null when memory runs out, and the library then writes through it; this one throws
// std::bad_alloc instead, so the failure unwinds like any other.

#include <cstdlib>
#include <new>

namespace json {

class ThrowingAllocator {
 public:
  static const bool kNeedFree = true;
  void* Malloc(std::size_t size) {
    if (size == 0) return nullptr;
    return Checked(std::malloc(size));
  }
  void* Realloc(void* original, std::size_t /*original_size*/, std::size_t size) {
    if (size == 0) {
      std::free(original);
      return nullptr;
    }
    return Checked(std::realloc(original, size));
  }
  static void Free(void* memory) { std::free(memory); }

 private:
  static void* Checked(void* memory) {
    if (memory == nullptr) throw std::bad_alloc();
    return memory;
  }
};

}  // namespace json
