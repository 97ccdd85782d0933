#pragma once
// The writer's version text, stored under "_ai_AlembicVersion" in the archive metadata.

#include <cstddef>
#include <string>
#include <string_view>

namespace abc::detail {

// The length of the reference's "Alembic 1.8.9 (built <date> <time>)": a text of that length
// keeps every later block where the reference puts it.
inline constexpr std::size_t kVersionTextSize = 42;

// "Alembic 1.8.9 (MiravelGroomIO v<version> writer)" in kVersionTextSize bytes: readers
// compare only its prefix. A version too long for " writer" is followed by spaces instead, and
// one too long for the text is cut.
[[nodiscard]] std::string VersionText(std::string_view version);

}  // namespace abc::detail
