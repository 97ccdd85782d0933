#pragma once
// Error texts of the archive reader. Texts ending in ": " are followed by a property name.

#include "ogawa/ogawa_reader.h"

#include <string_view>

namespace abc {

using ogawa::kDamagedArchive;
using ogawa::kNotOgawaArchive;
// Throws std::runtime_error(kDamagedArchive): the one way the damaged archive error is raised.
using ogawa::ThrowDamaged;

inline constexpr std::string_view kUnsupportedFileVersion = "Unsupported Alembic file version";
inline constexpr std::string_view kUnsupportedLibraryVersion = "Unsupported Alembic library version";
inline constexpr std::string_view kHierarchyTooDeep = "Alembic hierarchy is too deep";
inline constexpr std::string_view kWorkLimitExceeded = "Alembic archive exceeds the reading work limit";

inline constexpr std::string_view kMissingProperty = "Missing Alembic property: ";
inline constexpr std::string_view kPropertyTypeMismatch = "Alembic property type does not match: ";
inline constexpr std::string_view kPropertyWithoutSamples = "Alembic property has no samples: ";

// Throws std::runtime_error(NamedMessage(prefix, name)): a NUL in the name shows as \0.
[[noreturn]] void ThrowNamed(std::string_view prefix, std::string_view name);

// The named errors above, each raised one way: ThrowNamed with its text and the name.
[[noreturn]] void ThrowMissingProperty(std::string_view name);
[[noreturn]] void ThrowPropertyTypeMismatch(std::string_view name);
[[noreturn]] void ThrowPropertyWithoutSamples(std::string_view name);

}  // namespace abc
