#pragma once
// Metadata maps and their text form "key=value;key=value" (sorted by key, empty values
// omitted).

#include <map>
#include <string>
#include <string_view>

namespace abc {

class MetaData {
 public:
  // Sets a key; an empty value is kept in the map but never serialized.
  void Set(std::string key, std::string value);
  // The value of `key`, or "" when absent.
  [[nodiscard]] std::string_view Get(std::string_view key) const;

  // "k=v;k=v" in byte-wise key order without empty values. Throws std::runtime_error when a
  // key or value holds ';' or '='.
  [[nodiscard]] std::string Serialize() const;

  // Lenient parse: split at ';', each pair at its first '='; a pair without '=' ends the
  // parse; for a repeated key the first occurrence wins.
  [[nodiscard]] static MetaData Parse(std::string_view text);

  friend bool operator==(const MetaData&, const MetaData&) = default;

 private:
  std::map<std::string, std::string, std::less<>> entries_;
};

}  // namespace abc
