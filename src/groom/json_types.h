#pragma once
// The JSON DOM types every layer that handles a groom document shares: a RapidJSON document
// (root object, own memory pool) whose memory comes from an allocator that throws.

#include <rapidjson/document.h>

#include <cstdlib>
#include <new>
#include <string_view>

namespace groom {

// RapidJSON's own C allocator returns null when memory runs out, and the library then writes
// through it; this one throws std::bad_alloc instead, so the failure unwinds like any other.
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

using JsonAllocator = rapidjson::MemoryPoolAllocator<ThrowingAllocator>;
using JsonDocument = rapidjson::GenericDocument<rapidjson::UTF8<>, JsonAllocator, ThrowingAllocator>;
using JsonValue = rapidjson::GenericValue<rapidjson::UTF8<>, JsonAllocator>;

// A member name as a non-owning JSON string (may contain NUL bytes). An empty view may have
// no storage at all; RapidJSON requires a non-null pointer, so it is given an empty literal.
// Precondition: name.size() fits rapidjson::SizeType.
inline rapidjson::GenericStringRef<char> JsonName(std::string_view name) {
  return rapidjson::StringRef(name.data() != nullptr ? name.data() : "", name.size());
}

// A copy of `text` in `allocator`, every byte kept (NUL bytes included). RapidJSON's
// SetString has no overload for a string reference with an allocator: such a call takes the
// const char* one and ends the copy at the first NUL, so copies are made here instead.
// Precondition: text.size() fits rapidjson::SizeType.
inline JsonValue JsonStringCopy(std::string_view text, JsonAllocator& allocator) {
  return JsonValue(text.data() != nullptr ? text.data() : "", static_cast<rapidjson::SizeType>(text.size()),
                   allocator);
}

inline std::string_view JsonString(const JsonValue& string_value) {
  return {string_value.GetString(), string_value.GetStringLength()};
}

}  // namespace groom
