#include "abc_import/metadata_reconciliation.h"

#include "groom_archive/layout.h"
#include "abc_import/attribute_object.h"
#include "abc_import/member_removal.h"
#include "groom/set_member.h"
#include "groom/vocabulary.h"

#include <stdexcept>
#include <string_view>
#include <utility>

namespace abc_import {
namespace {

using groom_archive::kGeneratedGroomAttributesMember;
using groom_archive::kShadowedAttributesMember;
using groom::JsonValue;

std::string_view UpToFirstNul(const JsonValue& string_value) {
  const std::string_view text = groom::JsonString(string_value);
  return text.substr(0, text.find('\0'));
}

// Lends a root collection to an indexed object and puts it back when done.
class BorrowedCollection {
 public:
  explicit BorrowedCollection(JsonValue& slot) : slot_(slot), attributes_(std::move(slot)) {}
  ~BorrowedCollection() { slot_ = attributes_.Take(); }
  BorrowedCollection(const BorrowedCollection&) = delete;
  BorrowedCollection& operator=(const BorrowedCollection&) = delete;

  AttributeObject& Attributes() { return attributes_; }

 private:
  JsonValue& slot_;
  AttributeObject attributes_;
};

void RestoreCollection(JsonValue& domain, JsonValue& collection, groom::JsonAllocator& allocator) {
  if (!domain.IsObject()) throw std::runtime_error("Invalid shadowed attribute domain");
  BorrowedCollection borrowed(collection);
  for (auto& member : domain.GetObject()) {
    const std::string_view name = groom::JsonString(member.name);
    if (borrowed.Attributes().Find(name) != nullptr) {
      throw std::runtime_error("Shadowed metadata conflicts with native curve attributes");
    }
    // The shadow record is removed afterwards, so its value is moved rather than copied.
    borrowed.Attributes().Set(name, std::move(member.value), allocator);
  }
}

}  // namespace

void RemoveGeneratedGroomAttributes(groom::JsonDocument& document) {
  const JsonValue* generated = groom::FindMember(document, kGeneratedGroomAttributesMember);
  if (generated == nullptr) return;
  if (!generated->IsArray()) throw std::runtime_error("Invalid generated-property metadata");
  {
    BorrowedCollection groom_attributes(*groom::FindMember(document, groom::kGroomAttributes));
    for (const JsonValue& name : generated->GetArray()) {
      if (!name.IsString()) throw std::runtime_error("Invalid generated-property name");
      groom_attributes.Attributes().Remove(UpToFirstNul(name));
    }
  }
  // A repeated bookkeeping member would otherwise reach the output.
  RemoveEveryMember(document, kGeneratedGroomAttributesMember);
}

void RestoreShadowedAttributes(groom::JsonDocument& document, std::size_t curve_node_count) {
  JsonValue* shadowed = groom::FindMember(document, kShadowedAttributesMember);
  if (shadowed == nullptr) return;
  if (curve_node_count != 1) throw std::runtime_error("Shadowed metadata belongs to a single bridge curve node");
  if (!shadowed->IsObject()) throw std::runtime_error("Invalid shadowed attribute metadata");
  for (const groom::AttributeCollection& collection : groom::kAttributeCollections) {
    JsonValue* domain = groom::FindMember(*shadowed, collection.name);
    if (domain == nullptr) continue;
    RestoreCollection(*domain, *groom::FindMember(document, collection.name), document.GetAllocator());
  }
  RemoveEveryMember(document, kShadowedAttributesMember);
}

}  // namespace abc_import
