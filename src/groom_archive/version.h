#pragma once
// The version banner: the tool's name and version, then the versions of the libraries it is
// built with (Imath's from its own configuration header).

#include <Imath/ImathConfig.h>

#include <string_view>

namespace groom_archive {

inline constexpr std::string_view kVersionBanner =
    "MiravelGroomIO 0.2 Alembic 1.8.9 Imath " IMATH_VERSION_STRING "\n";

}  // namespace groom_archive
