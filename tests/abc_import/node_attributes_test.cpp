// Attribute import details that the fixture archives leave open: stored extents that differ
// from the accepting reader, strict typed scalar reading, the metadata property's type and
// the width parameter's scope.

#include "abc_import/import_groom.h"

#include "archive_builder.h"
#include "json_test_util.h"
#include "test_files.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace abc_import {
namespace {

using import_test::AddRawCurves;
using import_test::AsBytes;
using import_test::BuildArchive;
using import_test::MemberText;
using import_test::RawCurves;
using import_test::SetValues;
using import_test::Tags;

// The three collections of the imported document, or the error message.
std::string ImportCollections(const std::string& bytes) {
  // The three collections are joined with no separator, so one string can be compared with
  // successes such as {}{}{...} and with error messages alike. Catching std::exception rather than
  // only runtime errors turns any failing import into its message text.
  try {
    const groom::Groom groom = ImportAlembicGroomFromBytes(AsBytes(bytes));
    // An empty collection prints as {}, so a user property that lands only among the groom
    // attributes reads as {}{}{...}.
    return MemberText(groom, "point_attributes") + MemberText(groom, "strand_attributes") +
           MemberText(groom, "groom_attributes");
  } catch (const std::exception& error) {
    return error.what();
  }
}

// One curves object (one strand of two points) whose ".arbGeomParams" and ".userProperties"
// `fill` populates.
std::string CurvesWith(const std::function<void(abc::CompoundWriter arb, abc::CompoundWriter user)>& fill) {
  // Each case gets a fresh archive holding the same valid strand, so only what fill adds can
  // change the outcome.
  return BuildArchive([&](abc::ObjectWriter top) {
    abc::CurvesWriter curves(top, "c");
    const Imath::V3f points[] = {{0, 0, 0}, {1, 0, 0}};
    const std::int32_t counts[] = {2};
    // Two points with a count of 2 make one strand, and the extent cases below are measured
    // against it: a vertex parameter needs two values, a uniform one needs one.
    curves.Set({points, counts});
    // fill runs between Set and Close, while this curves object is still open, so the properties
    // it creates belong to its two compounds.
    fill(curves.ArbGeomParams(), curves.UserProperties());
    curves.Close();
  });
}

// One table row: a label for the trace, the writer code for the property under test, and the
// expected output of ImportCollections.
struct AttributeCase {
  const char* label;
  std::function<void(abc::CompoundWriter arb, abc::CompoundWriter user)> fill;
  const char* expected;  // the three collections' text, or the message
};

// Each row builds its own one-strand archive; the failing rows show the import naming the
// offending property after the ': ' of a fixed message.
TEST(NodeAttributes, StoredTypesAndTheirReaders) {
  const std::vector<AttributeCase> cases = {
      {"indexed int32 pair without interpretation: the plain reader accepts, the extent does not fit",
       [](abc::CompoundWriter arb, abc::CompoundWriter) {
         // The same tags go on the compound and on its .vals. Per the label the pair is readable,
         // but its extent of 2 does not fit, and the message reports it as an unsupported type.
         const auto tags = Tags({{"geoScope", "con"}, {"isGeomParam", "true"}, {"podName", "int32_t"},
                                 {"podExtent", "2"}});
         const abc::CompoundWriter param = abc::CreateCompound(arb, "groom_pair", tags);
         // Throughout, the last argument of SetValues equals the number of values divided by the
         // extent: here two int32 make one pair.
         SetValues(abc::CreateArrayProperty(param, ".vals", {abc::Pod::Int32, 2}, tags),
                   std::vector<std::int32_t>{1, 2}, 1);
         SetValues(abc::CreateArrayProperty(param, ".indices", {abc::Pod::Uint32, 1}),
                   std::vector<std::uint32_t>{0}, 1);
       },
       "Unsupported groom attribute type: groom_pair"},
      {"float32 triple array without interpretation",
       [](abc::CompoundWriter arb, abc::CompoundWriter) {
         // Float triples are accepted elsewhere with interpretation "vector"; lacking any
         // interpretation, the same storage is rejected by type.
         SetValues(abc::CreateArrayProperty(arb, "groom_v", {abc::Pod::Float32, 3}, Tags({{"geoScope", "con"}})),
                   std::vector<float>{1, 2, 3}, 1);
       },
       "Unsupported groom attribute type: groom_v"},
      {"uint8 array", [](abc::CompoundWriter arb, abc::CompoundWriter) {
         // uint8 storage is refused even as a one-component array carrying no tags at all.
         SetValues(abc::CreateArrayProperty(arb, "groom_u8", {abc::Pod::Uint8, 1}), std::vector<std::uint8_t>{1}, 1);
       },
       "Unsupported groom attribute type: groom_u8"},
      {"the message shows a NUL in the name as \\0", [](abc::CompoundWriter arb, abc::CompoundWriter) {
         // The length 9 keeps the embedded NUL in the name; the expected raw string holds a
         // backslash and a 0, which is the escaped form the message shows.
         SetValues(abc::CreateArrayProperty(arb, std::string("groom_\0u8", 9), {abc::Pod::Uint8, 1}),
                   std::vector<std::uint8_t>{1}, 1);
       },
       R"(Unsupported groom attribute type: groom_\0u8)"},
      {"varying scope", [](abc::CompoundWriter arb, abc::CompoundWriter) {
         // Scope "var" is refused outright, although two values would match the point count.
         SetValues(abc::CreateArrayProperty(arb, "groom_var", {abc::Pod::Float32, 1}, Tags({{"geoScope", "var"}})),
                   std::vector<float>{1, 2}, 2);
       },
       "Unsupported attribute scope: groom_var"},
      {"vertex parameter with no values", [](abc::CompoundWriter arb, abc::CompoundWriter) {
         // A vertex parameter needs one value per point, two here, so zero values fail the extent
         // check rather than giving an empty attribute.
         SetValues(abc::CreateArrayProperty(arb, "groom_none", {abc::Pod::Float32, 1}, Tags({{"geoScope", "vtx"}})),
                   std::vector<float>{}, 0);
       },
       "Attribute array extent mismatch: groom_none"},
      {"uniform parameter of point length", [](abc::CompoundWriter arb, abc::CompoundWriter) {
         // Two values match the point count, but a uniform parameter needs one per strand, and
         // there is one strand, so the extent fails.
         SetValues(abc::CreateArrayProperty(arb, "groom_s", {abc::Pod::Int16, 1}, Tags({{"geoScope", "uni"}})),
                   std::vector<std::int16_t>{1, 2}, 2);
       },
       "Attribute array extent mismatch: groom_s"},
      {"user scalar with an interpretation: read by its type alone",
       [](abc::CompoundWriter, abc::CompoundWriter user) {
         // User scalars are read by their stored type: an unknown interpretation neither changes
         // nor blocks the reading, and the value lands among the groom attributes as a one-element
         // array.
         SetValues(abc::CreateScalarProperty(user, "groom_i", {abc::Pod::Int16, 1}, Tags({{"interpretation", "foo"}})),
                   std::vector<std::int16_t>{1}, 1);
       },
       "{}{}{\"groom_i\":[1]}"},
      {"user float triple interpreted as a point", [](abc::CompoundWriter, abc::CompoundWriter user) {
         // With interpretation "point" the float triple becomes one nested array, and whole floats
         // print with .0.
         SetValues(abc::CreateScalarProperty(user, "groom_p", {abc::Pod::Float32, 3}, Tags({{"interpretation", "point"}})),
                   std::vector<float>{1, 2, 3}, 1);
       },
       "{}{}{\"groom_p\":[[1.0,2.0,3.0]]}"},
      {"user scalars of every readable type, other names passed over",
       [](abc::CompoundWriter, abc::CompoundWriter user) {
         // Only names starting with groom_ are read, so the Bool notgroom_b is passed over; the
         // rest appear in the order they were written.
         SetValues(abc::CreateScalarProperty(user, "groom_a", {abc::Pod::Int16, 1}), std::vector<std::int16_t>{-7}, 1);
         SetValues(abc::CreateScalarProperty(user, "notgroom_b", {abc::Pod::Bool, 1}), std::vector<std::uint8_t>{1}, 1);
         // The second component, -0.0f, keeps its sign in the text as -0.0.
         SetValues(abc::CreateScalarProperty(user, "groom_v2", {abc::Pod::Float32, 2}, Tags({{"interpretation", "vector"}})),
                   std::vector<float>{0.5f, -0.0f}, 1);
         SetValues(abc::CreateScalarProperty(user, "groom_d", {abc::Pod::Float64, 1}), std::vector<double>{0.1}, 1);
       },
       R"({}{}{"groom_a":[-7],"groom_v2":[[0.5,-0.0]],"groom_d":[0.1]})"},
      {"metadata string with an interpretation is still read", [](abc::CompoundWriter, abc::CompoundWriter user) {
         // A string scalar named miravel_metadata is taken as metadata rather than as an
         // attribute, so all three collections stay empty even with an interpretation tag.
         const std::string text[] = {R"({"note":1})"};
         abc::SetSample(abc::CreateScalarProperty(user, "miravel_metadata", {abc::Pod::String, 1},
                                                  Tags({{"interpretation", "json"}})),
                        text);
       },
       R"({}{}{})"},
      {"metadata that is not a string scalar", [](abc::CompoundWriter, abc::CompoundWriter user) {
         const std::string text[] = {R"({"note":1})"};
         // The same text stored as an array property fails the type check, which names the
         // property.
         abc::SetSample(abc::CreateArrayProperty(user, "miravel_metadata", {abc::Pod::String, 1}), text);
       },
       "Alembic property type does not match: miravel_metadata"},
  };
  for (const AttributeCase& attribute : cases) {
    // The label is attached to any mismatch, so every row runs and a failure still shows which row
    // produced it.
    SCOPED_TRACE(attribute.label);
    EXPECT_EQ(ImportCollections(CurvesWith(attribute.fill)), attribute.expected);
  }
}

// The width parameter's scope picks the collection: con goes to groom, vtx to point and uni to
// strand attributes, while any other scope ends with one fixed message.
TEST(NodeAttributes, WidthScopeSelectsTheDomain) {
  struct WidthCase {
    const char* scope;
    const char* expected;
  };
  const std::vector<WidthCase> cases = {
      {"con", R"({}{}{"groom_width":[0.5,0.25]})"},
      {"vtx", R"({"groom_width":[0.5,0.25]}{}{})"},
      {"uni", R"({}{"groom_width":[0.5,0.25]}{})"},
      {"fvr", "Unknown width scope"},
      {"var", "Unknown width scope"},
      {"bogus", "Unknown width scope"},
  };
  for (const WidthCase& width : cases) {
    SCOPED_TRACE(width.scope);
    const std::string bytes =
        BuildArchive([&](abc::ObjectWriter top) { AddRawCurves(top, "c", RawCurves{.width_scope = width.scope}); });
    EXPECT_EQ(ImportCollections(bytes), width.expected);
  }
}

}  // namespace
}  // namespace abc_import
