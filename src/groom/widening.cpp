/*
 * Walks an object's member values at any depth, handing each column to WidenMadeNumbers and
 * descending through arrays and nested objects.
 */
#include "groom/widening.h"

namespace groom {
namespace {

void Widen(Value& value) {
  if (auto* column = std::get_if<Column>(&value.data)) WidenMadeNumbers(*column);
  if (auto* array = std::get_if<Array>(&value.data)) {
    for (Value& element : *array) Widen(element);
  }
  // A nested object goes back through WidenMadeNumbers, which widens each of its members in turn.
  if (Object* object = AsObject(value)) WidenMadeNumbers(*object);
}

}  // namespace

void WidenMadeNumbers(Object& object) {
  for (Member& member : object) Widen(member.value);
}

}  // namespace groom
