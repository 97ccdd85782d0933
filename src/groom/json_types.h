#pragma once
// The JSON DOM types every layer above fileio shares: a groom document is a RapidJSON
// document (root object, own memory pool).

#include <rapidjson/document.h>

#include <string_view>

namespace groom {

using JsonDocument = rapidjson::Document;
using JsonValue = rapidjson::Value;
using JsonAllocator = rapidjson::Document::AllocatorType;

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
