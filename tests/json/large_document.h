#pragma once
// A large groom-shaped document shared by the writer's and the file tests.

#include "groom/json_types.h"

namespace json_test {

// A document whose text spans several output chunks, with every kind of value. Its doubles
// have short decimal forms, so they also read back exactly.
inline groom::JsonDocument LargeDocument() {
  groom::JsonDocument document;
  document.Parse(R"({"format":"MiravelGroom","version":2,"positions":[],"a":{"b":[true,false,null,"s\n"]}})");
  auto& allocator = document.GetAllocator();
  for (int i = 0; i < 200000; ++i) {
    groom::JsonValue point(rapidjson::kArrayType);
    point.PushBack(i * 0.25, allocator).PushBack(-i, allocator).PushBack(1.5e-7, allocator);
    document["positions"].PushBack(point, allocator);
  }
  return document;
}

}  // namespace json_test
