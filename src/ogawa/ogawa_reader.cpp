#include "ogawa/ogawa_reader.h"

#include <stdexcept>
#include <string>

namespace ogawa {

void ThrowDamaged() { throw std::runtime_error(std::string(kDamagedArchive)); }

std::uint64_t Group::ChildRef(std::size_t) const { ThrowDamaged(); }
File::File(std::span<const std::byte> bytes) : bytes_(bytes) {}
Group File::Root() const { return {}; }
Group File::ReadGroup(std::uint64_t) const { ThrowDamaged(); }
std::span<const std::byte> File::ReadData(std::uint64_t) const { ThrowDamaged(); }

}  // namespace ogawa
