// Archive bytes -> reader -> import -> compact JSON text. Besides libFuzzer's byte mutations,
// a structure mutation repeats names: archives of other writers repeat property and object
// names, which changes what is listed and what a lookup finds.
#include "abc_import/import_groom.h"
#include "json/json_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <random>
#include <span>
#include <string>
#include <vector>

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t max_size);

namespace {

// Whether a name of `length` printable bytes starts at `at`, after its one-byte length (how
// property headers store short names) or its four-byte little-endian length (object headers).
bool IsName(const std::uint8_t* data, std::size_t size, std::size_t at, std::size_t length) {
  if (length < 1 || length > 64 || at + length > size) return false;
  return std::all_of(data + at, data + at + length, [](std::uint8_t c) { return c >= 0x20 && c < 0x7f; });
}

// Copies one stored name over another of the same length, so that two headers share a name.
// Returns false when the input holds fewer than two names.
bool RepeatAName(std::uint8_t* data, std::size_t size, unsigned seed) {
  std::vector<std::size_t> by_length[65];
  for (std::size_t at = 0; at + 1 < size; ++at) {
    if (IsName(data, size, at + 1, data[at])) by_length[data[at]].push_back(at + 1);
    const bool wide_length = at + 4 < size && data[at + 1] == 0 && data[at + 2] == 0 && data[at + 3] == 0;
    if (wide_length && IsName(data, size, at + 4, data[at])) by_length[data[at]].push_back(at + 4);
  }
  std::minstd_rand random(seed);
  std::vector<std::size_t> lengths;
  for (std::size_t length = 1; length <= 64; ++length) {
    if (by_length[length].size() >= 2) lengths.push_back(length);
  }
  if (lengths.empty()) return false;
  const std::size_t length = lengths[random() % lengths.size()];
  const std::vector<std::size_t>& names = by_length[length];
  const std::size_t from = names[random() % names.size()];
  const std::size_t to = names[random() % names.size()];
  std::copy_n(data + from, length, data + to);
  return true;
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t max_size,
                                               unsigned int seed) {
  if (seed % 4 == 0 && RepeatAName(data, size, seed)) return size;
  return LLVMFuzzerMutate(data, size, max_size);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const groom::Groom groom = abc_import::ImportAlembicGroomFromBytes(std::as_bytes(std::span(data, size)));
    std::string text;
    (void)json::WriteCompactJson(groom.members, text);
  } catch (const std::exception&) {
    // Refusals are expected; crashes, hangs and unbounded allocations are the findings.
  }
  return 0;
}
