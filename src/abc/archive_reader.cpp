/*
 * Gives the abc reader classes bodies that keep their handles' fields but read nothing.
 * Constructing an ArchiveReader from bytes calls ogawa::ThrowDamaged. Queries report zero
 * properties or children, lookups return null or nullopt, and nested readers come back
 * default-constructed. Header and sample reads call ogawa::ThrowDamaged. ThrowNamed is the shared
 * way to report a problem with a named property.
 */
#include "abc/archive_reader.h"

#include "abc/reader_errors.h"

#include <stdexcept>
#include <string>

namespace abc {

namespace detail {
// These are empty here; readers keep only pointers to them.
struct ArchiveState {};
struct PathLink {};
}  // namespace detail

// The message is the prefix and the name joined with nothing between them, so any separator has to
// end the prefix. It is thrown as std::runtime_error.
void ThrowNamed(std::string_view prefix, std::string_view name) {
  std::string message(prefix);
  message += name;
  throw std::runtime_error(message);
}

CompoundReader::CompoundReader(detail::ArchiveState* state, std::size_t node,
                               std::shared_ptr<const detail::PathLink> path)
    : state_(state), node_(node), path_(std::move(path)) {}
std::size_t CompoundReader::NumProperties() const { return 0; }
const PropertyHeader& CompoundReader::Header(std::size_t) const { ogawa::ThrowDamaged(); }
const PropertyHeader* CompoundReader::Find(std::string_view) const { return nullptr; }
std::optional<std::size_t> CompoundReader::IndexOf(std::string_view) const { return std::nullopt; }
CompoundReader CompoundReader::Compound(std::string_view) const { return {}; }
CompoundReader CompoundReader::Compound(std::size_t) const { return {}; }
ScalarSample CompoundReader::ReadScalar(std::size_t, std::uint64_t) const { ogawa::ThrowDamaged(); }
ArraySample CompoundReader::ReadArray(std::size_t, std::uint64_t) const { ogawa::ThrowDamaged(); }
std::size_t CompoundReader::ReadArrayElementCount(std::size_t, std::uint64_t) const { ogawa::ThrowDamaged(); }

ObjectReader::ObjectReader(detail::ArchiveState* state, std::string_view name, std::optional<std::size_t> node,
                           std::shared_ptr<const detail::PathLink> path)
    : state_(state), name_(name), node_(node), path_(std::move(path)) {}
const MetaData& ObjectReader::Metadata() const {
  // A function-local static, so the returned reference stays valid after the call;
  // ArchiveReader::Metadata does the same.
  static const MetaData kEmpty;
  return kEmpty;
}
std::size_t ObjectReader::NumChildren() const { return 0; }
ObjectReader ObjectReader::Child(std::size_t) const { return {}; }
CompoundReader ObjectReader::Properties() const { return {}; }

ArchiveReader::ArchiveReader(std::span<const std::byte>) { ogawa::ThrowDamaged(); }
ArchiveReader::~ArchiveReader() = default;
ArchiveReader::ArchiveReader(ArchiveReader&&) noexcept = default;
ArchiveReader& ArchiveReader::operator=(ArchiveReader&&) noexcept = default;
ObjectReader ArchiveReader::Top() const { return {}; }
const MetaData& ArchiveReader::Metadata() const {
  static const MetaData kEmpty;
  return kEmpty;
}
std::int32_t ArchiveReader::LibraryVersion() const { return 0; }
std::span<const TimeSampling> ArchiveReader::TimeSamplings() const { return {}; }

}  // namespace abc
