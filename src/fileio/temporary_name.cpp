#include "fileio/temporary_name.h"

#include <string>

namespace fileio {
namespace {

// A unit that continues a character: a UTF-8 continuation byte, or the second half of a
// UTF-16 surrogate pair. A name is never cut just before one.
template <typename Unit>
bool ContinuesCharacter(Unit unit) {
  if constexpr (sizeof(Unit) == 1) {
    return (static_cast<unsigned char>(unit) & 0xC0) == 0x80;
  } else {
    return unit >= 0xDC00 && unit <= 0xDFFF;
  }
}

}  // namespace

std::filesystem::path TemporaryName(const std::filesystem::path& name, std::int64_t number, std::size_t max_length) {
  const std::filesystem::path::string_type suffix = std::filesystem::path(".tmp_" + std::to_string(number)).native();
  std::filesystem::path::string_type shortened = name.native();
  if (shortened.size() + suffix.size() > max_length) {
    std::size_t cut = max_length > suffix.size() ? max_length - suffix.size() : 0;
    while (cut > 0 && ContinuesCharacter(shortened[cut])) --cut;
    shortened.resize(cut);
  }
  return shortened + suffix;
}

}  // namespace fileio
