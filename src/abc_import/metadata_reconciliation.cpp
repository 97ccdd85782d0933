/*
 * Applies the two bookkeeping members of the embedded metadata to the imported collections, then
 * deletes them from the root. Names listed as generated are removed from the groom attributes. The
 * shadowed record's per-collection objects are moved into the matching point, strand or groom
 * collection. Each function returns without change when its member is absent.
 */
#include "abc_import/metadata_reconciliation.h"

#include "groom/set_member.h"
#include "groom/vocabulary.h"
#include "groom_archive/layout.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace abc_import {
namespace {

using groom_archive::kGeneratedGroomAttributesMember;
using groom_archive::kShadowedAttributesMember;

// Without a NUL, find returns npos and substr keeps the whole text; with one, only the text before
// it is kept.
std::string_view UpToFirstNul(const std::string& text) { return std::string_view(text).substr(0, text.find('\0')); }

void RestoreCollection(groom::Value& domain, IndexedObject& collection) {
  groom::Object* attributes = groom::AsObject(domain);
  if (attributes == nullptr) throw std::runtime_error("Invalid shadowed attribute domain");
  for (groom::Member& member : *attributes) {
    // An attribute read from the archive and a shadowed one of the same name cannot both be kept,
    // so import fails rather than choose between them.
    if (collection.Find(member.name) != nullptr) {
      throw std::runtime_error("Shadowed metadata conflicts with native curve attributes");
    }
    // The shadow record is removed afterwards, so its value is moved rather than copied.
    collection.Set(member.name, std::move(member.value));
  }
}

}  // namespace

void RemoveGeneratedGroomAttributes(groom::Object& root, IndexedObject& groom_attributes) {
  const groom::Value* generated = groom::FindMember(root, kGeneratedGroomAttributesMember);
  if (generated == nullptr) return;
  const auto* names = std::get_if<groom::Array>(&generated->data);
  if (names == nullptr) throw std::runtime_error("Invalid generated-property metadata");
  for (const groom::Value& name : *names) {
    const std::string* text = groom::AsString(name);
    if (text == nullptr) throw std::runtime_error("Invalid generated-property name");
    groom_attributes.Remove(UpToFirstNul(*text));
  }
  // A repeated bookkeeping member would otherwise reach the output.
  groom::RemoveEveryMember(root, kGeneratedGroomAttributesMember);
}

void RestoreShadowedAttributes(groom::Object& root, NodeAttributeSet& collections, std::size_t curve_node_count) {
  groom::Value* shadowed = groom::FindMember(root, kShadowedAttributesMember);
  if (shadowed == nullptr) return;
  // Accepted only when the archive held exactly one curves object; with more, import fails even if
  // the record is empty.
  if (curve_node_count != 1) throw std::runtime_error("Shadowed metadata belongs to a single bridge curve node");
  groom::Object* record = groom::AsObject(*shadowed);
  if (record == nullptr) throw std::runtime_error("Invalid shadowed attribute metadata");
  for (const groom::AttributeCollection& collection : groom::kAttributeCollections) {
    groom::Value* domain = groom::FindMember(*record, collection.name);
    // A collection that the record does not name is left as imported.
    if (domain == nullptr) continue;
    RestoreCollection(*domain, DomainObject(collections, collection.domain));
  }
  // Every copy of the member is removed, including repeats that FindMember did not return and so
  // were never applied.
  groom::RemoveEveryMember(root, kShadowedAttributesMember);
}

}  // namespace abc_import
