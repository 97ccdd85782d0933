#pragma once
// Damaged copies of a well-formed file: every shorter prefix, and every byte edited in turn.
// The readers of each layer run these sweeps over their own example files.

#include <cstddef>

namespace test_support {

// Calls visit(prefix, length) for every prefix of `original` shorter than the whole.
template <typename Bytes, typename Visit>
void ForEachTruncation(const Bytes& original, Visit&& visit) {
  for (std::size_t length = 0; length < original.size(); ++length) {
    visit(Bytes(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(length)), length);
  }
}

// Calls visit(copy, at) for every offset `at` of `original` and every edit: the copy is
// `original` with the byte at `at` replaced by edit(that byte).
template <typename Bytes, typename Edits, typename Visit>
void ForEachByteEdit(const Bytes& original, const Edits& edits, Visit&& visit) {
  Bytes copy = original;
  for (std::size_t at = 0; at < copy.size(); ++at) {
    for (const auto& edit : edits) {
      copy[at] = edit(original[at]);
      visit(static_cast<const Bytes&>(copy), at);
    }
    copy[at] = original[at];
  }
}

}  // namespace test_support
