/*
 * Holds metadata as a byte-sorted key map and converts it to and from the semicolon-separated text
 * form.
 */
#include "abc_format/metadata.h"

#include <stdexcept>

namespace abc {

void MetaData::Set(std::string key, std::string value) { entries_[std::move(key)] = std::move(value); }

std::string_view MetaData::Get(std::string_view key) const {
  auto it = entries_.find(key);
  return it == entries_.end() ? std::string_view() : std::string_view(it->second);
}

std::string MetaData::Serialize() const {
  std::string text;
  for (const auto& [key, value] : entries_) {
    if (value.empty()) continue;
    // Only entries that get serialized are checked, so an entry with an empty value may hold ';'
    // or '=' without throwing.
    if (key.find_first_of(";=") != std::string::npos || value.find_first_of(";=") != std::string::npos) {
      throw std::runtime_error("Alembic metadata cannot hold ';' or '='");
    }
    if (!text.empty()) text += ';';
    text += key;
    text += '=';
    text += value;
  }
  return text;
}

MetaData MetaData::Parse(std::string_view text) {
  MetaData metadata;
  while (!text.empty()) {
    const std::size_t end = text.find(';');
    const std::string_view pair = text.substr(0, end);
    const std::size_t equals = pair.find('=');
    // Example: "a=1;b;c=2" yields only a, because the pair "b" has no '=' and stops the loop.
    if (equals == std::string_view::npos) break;
    // try_emplace keeps the first value, so "a=1;a=2" gives a=1. A value may itself hold '=',
    // since only the first '=' splits the pair.
    metadata.entries_.try_emplace(std::string(pair.substr(0, equals)), std::string(pair.substr(equals + 1)));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return metadata;
}

}  // namespace abc
