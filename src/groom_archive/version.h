#pragma once
// The version banner: the tool's name and version, then the versions of the libraries it is
// built with (Imath's from its own configuration header). MIRAVEL_VERSION comes from the build:
// the project's version, major.minor.

#include <Imath/ImathConfig.h>

#include <string_view>

namespace groom_archive {

inline constexpr std::string_view kVersionBanner =
    "MiravelGroomIO " MIRAVEL_VERSION " Alembic 1.8.9 Imath " IMATH_VERSION_STRING "\n";

}  // namespace groom_archive
