// The archive comparison of the fixture tests: the versions it leaves aside, and that it still
// reports every other difference, the digests and hashes included while the versions agree.

#include "abc_export/ogawa_tree.h"
#include "abc_format/archive_format.h"
#include "support/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using ogawa_tree::Bytes;
using ogawa_tree::FirstDifference;

constexpr std::string_view kToolName = "Orbeck Miravel Groom IO 0.2";

Bytes Minimal() { return test_support::ReadFile<Bytes>(test_support::TestData("export/minimal.abc")); }

// Where `bytes` first occur in `file`.
std::size_t OffsetOf(const Bytes& file, const Bytes& bytes) {
  const auto at = std::search(file.begin(), file.end(), bytes.begin(), bytes.end());
  if (at == file.end()) throw std::runtime_error("bytes not in the file");
  return static_cast<std::size_t>(at - file.begin());
}

std::size_t OffsetOf(const Bytes& file, std::string_view text) {
  return OffsetOf(file, Bytes(text.begin(), text.end()));
}

// Where the payload of the data block at `path` starts.
std::size_t PayloadOffset(const Bytes& file, std::string_view path) {
  return OffsetOf(file, ogawa_tree::DataAt(file, path));
}

// The groom object's headers block (no child objects: only its two hashes) and the top
// object's (the groom's header, then the two hashes).
constexpr std::string_view kGroomHeaders = "/2/1/1";
constexpr std::string_view kTopHeaders = "/2/2";

// `file` as a writer of another version makes it: the version in the tool's name, that
// sample's digest, and the hashes that depend on it differ.
Bytes AnotherVersion(Bytes file) {
  const std::size_t name = OffsetOf(file, kToolName);
  file[name + kToolName.size() - 1] = '3';
  file[name - abc::kSampleDigestSize] ^= 0xff;  // digest
  file[PayloadOffset(file, kGroomHeaders)] ^= 0xff;  // the groom's properties hash
  const std::size_t top = PayloadOffset(file, kTopHeaders);
  file[top + ogawa_tree::DataAt(file, kTopHeaders).size() - 1] ^= 0xff;  // the top's children hash
  return file;
}

TEST(OgawaTree, AnotherVersionOfTheToolIsNotADifference) {
  EXPECT_EQ(FirstDifference(Minimal(), Minimal()), "");
  EXPECT_EQ(FirstDifference(Minimal(), AnotherVersion(Minimal())), "");
}

TEST(OgawaTree, ReportsWhatTheVersionDoesNotExplain) {
  struct Case {
    const char* what;
    std::string_view path;  // of the first difference
    Bytes actual;
  };
  Bytes digest = Minimal();
  digest[OffsetOf(digest, kToolName) - abc::kSampleDigestSize] ^= 1;
  Bytes hash = Minimal();
  hash[PayloadOffset(hash, kGroomHeaders)] ^= 1;
  Bytes header = AnotherVersion(Minimal());
  header[PayloadOffset(header, kTopHeaders)] ^= 1;
  Bytes name = AnotherVersion(Minimal());
  name[OffsetOf(name, kToolName.substr(0, 6))] = 'o';
  Bytes metadata = AnotherVersion(Minimal());  // compared after the tool's name
  metadata[PayloadOffset(metadata, "/2/1/0/0/5/4/0") + abc::kSampleDigestSize] ^= 1;

  const Case cases[] = {
      {"a digest, with the same version", "/2/1/0/0/5/2/0", digest},
      {"an object's hash, with the same version", kGroomHeaders, hash},
      {"an object header before the hashes, with another version", kTopHeaders, header},
      {"the tool's name itself", "/2/1/0/0/5/2/0", name},
      {"another sample, with another version", "/2/1/0/0/5/4/0", metadata},
  };
  for (const Case& c : cases) {
    const std::string difference = FirstDifference(Minimal(), c.actual);
    EXPECT_TRUE(difference.starts_with(std::string(c.path) + ":")) << c.what << ": " << difference;
  }
}

}  // namespace
