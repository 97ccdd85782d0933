// Each export fixture's archive read back gives the members of its groom document: carried
// members unchanged, the bookkeeping replaced, positions and float values rounded to float32
// and widened, integer kinds as integers, shadowed attributes restored.

#include "abc_import/import_groom.h"

#include "groom_archive/layout.h"
#include "groom/attribute_kind.h"
#include "groom/set_member.h"
#include "groom/vocabulary.h"
#include "json_test_util.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <stdexcept>
#include <string>

namespace abc_import {
namespace {

using groom::JsonAllocator;
using groom::JsonValue;
using testing::CaseNames;
using testing::CompactText;
using testing::ReadBytes;
using testing::TestData;

JsonValue WidenedFloat(const JsonValue& number) {
  return JsonValue(static_cast<double>(static_cast<float>(number.GetDouble())));
}

// A position passes the world transform even when it is the identity: x·1 + y·0 + z·0 + 0
// turns a stored negative zero into a positive one.
JsonValue TransformedCoordinate(const JsonValue& number) {
  return JsonValue(static_cast<double>(static_cast<float>(number.GetDouble())) + 0.0);
}

JsonValue Int32(const JsonValue& number) { return JsonValue(static_cast<std::int32_t>(number.GetDouble())); }

JsonValue Components(const JsonValue& vector, JsonValue (*convert)(const JsonValue&), JsonAllocator& allocator) {
  JsonValue result(rapidjson::kArrayType);
  for (const JsonValue& component : vector.GetArray()) result.PushBack(convert(component), allocator);
  return result;
}

// The values an attribute has after being stored in the archive and read back.
JsonValue StoredValues(std::string_view name, const JsonValue& values, JsonAllocator& allocator) {
  const groom::AttributeKind kind = groom::ClassifyAttribute(name, values);
  JsonValue result(rapidjson::kArrayType);
  for (const JsonValue& element : values.GetArray()) {
    switch (kind) {
      case groom::AttributeKind::Float: result.PushBack(WidenedFloat(element), allocator); break;
      case groom::AttributeKind::Int32: result.PushBack(Int32(element), allocator); break;
      case groom::AttributeKind::String: result.PushBack(JsonValue(element, allocator), allocator); break;
      case groom::AttributeKind::Vec2f:
      case groom::AttributeKind::Vec3f: result.PushBack(Components(element, WidenedFloat, allocator), allocator); break;
      case groom::AttributeKind::Vec3i: result.PushBack(Components(element, Int32, allocator), allocator); break;
    }
  }
  return result;
}

// Name -> compact text of one collection, or of the root's scalar members.
using MemberTexts = std::map<std::string, std::string>;

struct ExpectedDocument {
  MemberTexts root;  // every member except the three collections
  std::map<std::string, MemberTexts> collections;
  bool shadow_conflict = false;
};

bool IsBookkeeping(std::string_view name) {
  return name == groom_archive::kShadowedAttributesMember || name == groom_archive::kGeneratedGroomAttributesMember;
}

ExpectedDocument Expect(const JsonValue& input, JsonAllocator& allocator) {
  static const std::set<std::string_view> kReplaced = {
      groom::kPositions,       groom::kCounts,          groom::kPointAttributes, groom::kStrandAttributes,
      groom::kGroomAttributes, groom::kFormat,          groom::kVersion,         groom::kStrandCount,
      groom::kPointCount};
  ExpectedDocument expected;
  for (const auto& member : input.GetObject()) {
    const std::string name(groom::JsonString(member.name));
    if (kReplaced.count(name) == 0 && !IsBookkeeping(name)) expected.root.emplace(name, CompactText(member.value));
  }
  expected.root.emplace(groom::kCoordinates, "\"ALEMBIC_FILE_SPACE_UNSPECIFIED\"");  // only when absent
  expected.root[std::string(groom::kFormat)] = "\"MiravelGroom\"";
  expected.root[std::string(groom::kVersion)] = "2";
  const JsonValue& positions = *groom::FindMember(input, groom::kPositions);
  const JsonValue& counts = *groom::FindMember(input, groom::kCounts);
  expected.root[std::string(groom::kStrandCount)] = std::to_string(counts.Size());
  expected.root[std::string(groom::kPointCount)] = std::to_string(positions.Size());
  JsonValue stored_positions(rapidjson::kArrayType);
  for (const JsonValue& point : positions.GetArray()) {
    stored_positions.PushBack(Components(point, TransformedCoordinate, allocator), allocator);
  }
  expected.root[std::string(groom::kPositions)] = CompactText(stored_positions);
  expected.root[std::string(groom::kCounts)] = CompactText(Components(counts, Int32, allocator));

  // Point then strand names share the archive's geometry parameters; a later one is shadowed.
  std::set<std::string> written;
  std::map<std::string, MemberTexts> shadowed;
  for (const groom::AttributeCollection& collection : groom::kAttributeCollections) {
    MemberTexts& native = expected.collections[std::string(collection.name)];
    const auto found = input.FindMember(groom::JsonName(collection.name));
    if (found == input.MemberEnd()) continue;
    std::set<std::string> groom_names;
    for (const auto& attribute : found->value.GetObject()) {
      const std::string name(groom::JsonString(attribute.name));
      if (collection.domain == groom::AttributeDomain::Groom) {
        if (groom_names.insert(name).second) {
          native.emplace(name, CompactText(StoredValues(name, attribute.value, allocator)));
        }
      } else if (written.insert(name).second) {
        native.emplace(name, CompactText(StoredValues(name, attribute.value, allocator)));
      } else {
        shadowed[std::string(collection.name)][name] = CompactText(attribute.value);
      }
    }
  }
  for (const auto& [collection, attributes] : shadowed) {
    for (const auto& [name, text] : attributes) {
      // Reading refuses a shadowed name that its own collection holds natively.
      if (!expected.collections[collection].emplace(name, text).second) expected.shadow_conflict = true;
    }
  }
  return expected;
}

void CompareMembers(const MemberTexts& expected, const MemberTexts& actual, const std::string& where) {
  for (const auto& [name, text] : expected) {
    const auto found = actual.find(name);
    if (found == actual.end()) {
      ADD_FAILURE() << where << name << " is missing";
    } else {
      EXPECT_EQ(found->second, text) << where << name << " differs";
    }
  }
  for (const auto& [name, text] : actual) {
    if (expected.count(name) == 0) ADD_FAILURE() << where << name << " is unexpected: " << text;
  }
}

MemberTexts Texts(const JsonValue& object) {
  MemberTexts texts;
  for (const auto& member : object.GetObject()) {
    texts.emplace(groom::JsonString(member.name), CompactText(member.value));
  }
  return texts;
}

class RoundTrip : public ::testing::TestWithParam<std::string> {};

TEST_P(RoundTrip, ArchiveReadsBackAsItsDocument) {
  const std::string name = GetParam();
  groom::JsonDocument input;
  input.Parse(ReadBytes(TestData("export/" + name + ".json")).c_str());
  ASSERT_TRUE(input.IsObject());
  const ExpectedDocument expected = Expect(input, input.GetAllocator());

  if (expected.shadow_conflict) {
    try {
      ImportAlembicGroom(TestData("export/" + name + ".abc"));
      ADD_FAILURE() << "imported";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "Shadowed metadata conflicts with native curve attributes");
    }
    return;
  }
  const groom::JsonDocument output = ImportAlembicGroom(TestData("export/" + name + ".abc"));
  MemberTexts root;
  std::map<std::string, MemberTexts> collections;
  for (const auto& member : output.GetObject()) {
    const std::string member_name(groom::JsonString(member.name));
    if (expected.collections.count(member_name) != 0) {
      ASSERT_TRUE(member.value.IsObject()) << member_name;
      ASSERT_EQ(collections.count(member_name), 0u) << member_name << " is repeated";
      collections[member_name] = Texts(member.value);
    } else {
      ASSERT_EQ(root.count(member_name), 0u) << member_name << " is repeated";
      root.emplace(member_name, CompactText(member.value));
    }
  }
  CompareMembers(expected.root, root, "root member ");
  for (const auto& [collection, attributes] : expected.collections) {
    ASSERT_EQ(collections.count(collection), 1u) << collection << " is missing";
    CompareMembers(attributes, collections[collection], collection + " attribute ");
  }
}

INSTANTIATE_TEST_SUITE_P(ExportFixtures, RoundTrip, ::testing::ValuesIn(CaseNames(TestData("export"), ".json")),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
}  // namespace abc_import
