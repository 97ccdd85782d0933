// Attribute names holding NUL bytes go through `write` and `read` whole: every byte after a
// NUL is kept, so names that differ only there stay distinct members.

#include "abc_export/export_groom.h"
#include "abc_import/import_groom.h"
#include "groom/set_member.h"
#include "groom/validation.h"
#include "json/json_text.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The member `name` of the groom as compact text.
std::string MemberText(const groom::Groom& groom, std::string_view name) {
  const groom::Value* value = groom::FindMember(groom.members, name);
  if (value == nullptr) return "(none)";
  std::string text;
  EXPECT_TRUE(json::WriteCompactJson(*value, text));
  return text;
}

// A two-point strand with the collections that are given (nullptr leaves one out); their
// text is inserted as is.
std::string GroomDocument(const char* point, const char* strand, const char* groom) {
  std::string json = R"({"positions":[[0,0,0],[0,0,1]],"counts":[2],"coordinates":"UE_ASSET_Z_UP_LEFT_HANDED_CM")";
  for (const auto& [name, text] : {std::pair{"point_attributes", point}, std::pair{"strand_attributes", strand},
                                   std::pair{"groom_attributes", groom}}) {
    if (text != nullptr) json += std::string(",\"") + name + "\":" + text;
  }
  return json + "}";
}

// Parses, validates and writes `json` in memory, reads the archive back and returns the
// point, strand and groom collections of the result as compact text.
std::string WriteThenRead(const std::string& json) {
  const std::optional<groom::Groom> input = json::ParseGroomJson(json);
  if (!input) return "unparsed input";
  const groom::CheckedGroom checked = groom::ValidateGroomDocument(*input);
  std::ostringstream archive(std::ios::binary);
  abc_export::WriteGroomArchive(*input, checked, archive);
  const std::string bytes = archive.str();
  const groom::Groom output = abc_import::ImportAlembicGroomFromBytes(std::as_bytes(std::span(bytes)));
  return MemberText(output, "point_attributes") + MemberText(output, "strand_attributes") +
         MemberText(output, "groom_attributes");
}

struct NameCase {
  const char* label;
  const char* point;
  const char* strand;
  const char* groom;
  const char* expected;  // the three collections after the round trip
};

TEST(NamesWithNul, EveryNameComesBackAsWritten) {
  const std::vector<NameCase> cases = {
      {"strand name ending in a NUL, the only collection", nullptr, R"({"groom_\u0000":[1]})", nullptr,
       R"({}{"groom_\u0000":[1.0]}{})"},
      {"point name ending in a NUL", R"({"groom_\u0000":[1,2]})", "{}", "{}",
       R"({"groom_\u0000":[1.0,2.0]}{}{})"},
      {"groom name ending in a NUL", "{}", "{}", R"({"groom_\u0000":[1]})",
       R"({}{}{"groom_\u0000":[1.0]})"},
      {"names that differ only after the NUL, beside the name up to the NUL",
       R"({"groom_p\u0000a":[1,2],"groom_p":[3,4],"groom_p\u0000b":[5,6]})",
       R"({"groom_s\u0000a":[1],"groom_s":[2],"groom_s\u0000b":[3]})",
       R"({"groom_g\u0000a":[1],"groom_g":[2],"groom_g\u0000b":[3]})",
       R"({"groom_p\u0000a":[1.0,2.0],"groom_p":[3.0,4.0],"groom_p\u0000b":[5.0,6.0]})"
       R"({"groom_s\u0000a":[1.0],"groom_s":[2.0],"groom_s\u0000b":[3.0]})"
       R"({"groom_g\u0000a":[1.0],"groom_g":[2.0],"groom_g\u0000b":[3.0]})"},
      {"a strand name shadowed by a point name returns beside one differing after the NUL",
       R"({"groom_\u0000a":[1,2]})", R"({"groom_\u0000a":[3],"groom_\u0000b":[4]})", "{}",
       R"({"groom_\u0000a":[1.0,2.0]}{"groom_\u0000b":[4.0],"groom_\u0000a":[3]}{})"},
      {"a groom name that extends a generated name past a NUL stays while the generated one goes",
       "{}", "{}", R"({"groom_tool\u0000x":["T"]})", R"({}{}{"groom_tool\u0000x":["T"]})"},
  };
  for (const NameCase& name_case : cases) {
    SCOPED_TRACE(name_case.label);
    EXPECT_EQ(WriteThenRead(GroomDocument(name_case.point, name_case.strand, name_case.groom)), name_case.expected);
  }
}

// A message ends in the name whole; the NUL shows as \0 since a message ends at its first NUL.
TEST(NamesWithNul, MessagesShowTheWholeName) {
  try {
    WriteThenRead(GroomDocument(nullptr, R"({"groom_\u0000/x":[1]})", nullptr));
    ADD_FAILURE() << "written";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), R"(Invalid Alembic property name: groom_\0/x)");
  }
}

}  // namespace
