#include "abc_import/metadata_reconciliation.h"

#include "groom_archive/layout.h"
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

void RestoreCollection(JsonValue& domain, IndexedObject& collection, groom::JsonAllocator& allocator) {
  if (!domain.IsObject()) throw std::runtime_error("Invalid shadowed attribute domain");
  for (auto& member : domain.GetObject()) {
    const std::string_view name = groom::JsonString(member.name);
    if (collection.Find(name) != nullptr) {
      throw std::runtime_error("Shadowed metadata conflicts with native curve attributes");
    }
    // The shadow record is removed afterwards, so its value is moved rather than copied.
    collection.Set(name, std::move(member.value), allocator);
  }
}

}  // namespace

void RemoveGeneratedGroomAttributes(groom::JsonDocument& document, IndexedObject& groom_attributes) {
  const JsonValue* generated = groom::FindMember(document, kGeneratedGroomAttributesMember);
  if (generated == nullptr) return;
  if (!generated->IsArray()) throw std::runtime_error("Invalid generated-property metadata");
  for (const JsonValue& name : generated->GetArray()) {
    if (!name.IsString()) throw std::runtime_error("Invalid generated-property name");
    groom_attributes.Remove(UpToFirstNul(name));
  }
  // A repeated bookkeeping member would otherwise reach the output.
  RemoveEveryMember(document, kGeneratedGroomAttributesMember);
}

void RestoreShadowedAttributes(groom::JsonDocument& document, NodeAttributeSet& collections,
                               std::size_t curve_node_count) {
  JsonValue* shadowed = groom::FindMember(document, kShadowedAttributesMember);
  if (shadowed == nullptr) return;
  if (curve_node_count != 1) throw std::runtime_error("Shadowed metadata belongs to a single bridge curve node");
  if (!shadowed->IsObject()) throw std::runtime_error("Invalid shadowed attribute metadata");
  for (const groom::AttributeCollection& collection : groom::kAttributeCollections) {
    JsonValue* domain = groom::FindMember(*shadowed, collection.name);
    if (domain == nullptr) continue;
    RestoreCollection(*domain, DomainObject(collections, collection.domain), document.GetAllocator());
  }
  RemoveEveryMember(document, kShadowedAttributesMember);
}

}  // namespace abc_import
