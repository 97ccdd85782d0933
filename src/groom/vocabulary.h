#pragma once
// The groom document's shared vocabulary: member names, attribute collections and
// domains, attribute kinds, the integer attribute names, convention tokens and limits.

#include <array>
#include <cstdint>
#include <string_view>

namespace groom {

// Root members.
inline constexpr std::string_view kPositions = "positions";
inline constexpr std::string_view kCounts = "counts";
inline constexpr std::string_view kCoordinates = "coordinates";
inline constexpr std::string_view kPointAttributes = "point_attributes";
inline constexpr std::string_view kStrandAttributes = "strand_attributes";
inline constexpr std::string_view kGroomAttributes = "groom_attributes";
inline constexpr std::string_view kStrandCount = "strand_count";
inline constexpr std::string_view kPointCount = "point_count";
inline constexpr std::string_view kFormat = "format";
inline constexpr std::string_view kVersion = "version";

// Values that `read` sets.
inline constexpr std::string_view kFormatName = "MiravelGroom";
inline constexpr int kFormatVersion = 2;

// Coordinate convention tokens.
inline constexpr std::string_view kUeAssetZUpLeftHandedCm = "UE_ASSET_Z_UP_LEFT_HANDED_CM";
inline constexpr std::string_view kUeTargetMeshLocalZUpLeftHandedCm =
    "UE_TARGET_MESH_LOCAL_Z_UP_LEFT_HANDED_CM";
inline constexpr std::string_view kAlembicFileSpaceUnspecified = "ALEMBIC_FILE_SPACE_UNSPECIFIED";

// True for the two tokens that `write` accepts (exact, case-sensitive).
[[nodiscard]] constexpr bool IsAcceptedCoordinateToken(std::string_view token) {
  return token == kUeAssetZUpLeftHandedCm || token == kUeTargetMeshLocalZUpLeftHandedCm;
}

// The most points of one groom, on write and on read.
inline constexpr std::uint64_t kMaxGroomPoints = 20'000'000;

enum class AttributeDomain { Point, Strand, Groom };

struct AttributeCollection {
  std::string_view name;
  AttributeDomain domain;
};

// The three collections in the order validation, export and import visit them.
inline constexpr std::array<AttributeCollection, 3> kAttributeCollections = {{
    {kPointAttributes, AttributeDomain::Point},
    {kStrandAttributes, AttributeDomain::Strand},
    {kGroomAttributes, AttributeDomain::Groom},
}};

// What a root member holds by its name: a bulk array (an array of numbers, or of equal tuples
// of numbers, that may be held as a column), an attribute collection (each of whose attributes
// holds a bulk array), or anything else. The JSON reader, the Python module and the export
// all decide by it.
enum class RootMemberRole { BulkArray, AttributeCollection, Other };

struct BulkMember {
  std::string_view name;
  RootMemberRole role;
};

// The root members of the two bulk roles; their order is the order in which the embedded
// metadata removes them.
inline constexpr std::array<BulkMember, 5> kBulkMembers = {{
    {kPositions, RootMemberRole::BulkArray},
    {kCounts, RootMemberRole::BulkArray},
    {kAttributeCollections[0].name, RootMemberRole::AttributeCollection},
    {kAttributeCollections[1].name, RootMemberRole::AttributeCollection},
    {kAttributeCollections[2].name, RootMemberRole::AttributeCollection},
}};

[[nodiscard]] constexpr RootMemberRole RoleOfRootMember(std::string_view name) {
  for (const BulkMember& member : kBulkMembers) {
    if (name == member.name) return member.role;
  }
  return RootMemberRole::Other;
}

enum class AttributeKind { Float, Int32, String, Vec2f, Vec3f, Vec3i };

// Attribute names.
inline constexpr std::string_view kAttributePrefix = "groom_";
inline constexpr std::string_view kWidthName = "groom_width";
inline constexpr std::string_view kGuideName = "groom_guide";
inline constexpr std::string_view kBasisTypeName = "groom_basis_type";
inline constexpr std::string_view kCurveTypeName = "groom_curve_type";
inline constexpr std::string_view kClosestGuidesName = "groom_closest_guides";
inline constexpr std::string_view kVersionMajorName = "groom_version_major";
inline constexpr std::string_view kVersionMinorName = "groom_version_minor";
inline constexpr std::string_view kToolName = "groom_tool";

inline constexpr std::array<std::string_view, 7> kIntegerAttributeNames = {
    "groom_id",       "groom_guide",         "groom_group_id",      "groom_clumpid",
    "groom_clump_id", "groom_version_major", "groom_version_minor"};

// A name is a groom attribute name when it begins with the six bytes "groom_".
[[nodiscard]] constexpr bool HasGroomPrefix(std::string_view name) { return name.starts_with(kAttributePrefix); }

[[nodiscard]] constexpr bool IsIntegerAttributeName(std::string_view name) {
  for (std::string_view integer_name : kIntegerAttributeNames) {
    if (name == integer_name) return true;
  }
  return false;
}

}  // namespace groom
