#pragma once
// The name of the temporary sibling of an output.

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace fileio {

// "<name>.tmp_<number>". When that is longer than `max_length` (in the platform's path
// characters), `name` is shortened at a character boundary so that the result fits; it still
// begins with the start of the destination's name and ends in ".tmp_<number>" (which alone
// remains when nothing of `name` fits).
[[nodiscard]]
std::filesystem::path TemporaryName(const std::filesystem::path& name, std::int64_t number, std::size_t max_length);

}  // namespace fileio
