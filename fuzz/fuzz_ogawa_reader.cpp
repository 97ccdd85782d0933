// Ogawa container bytes -> header, groups and data blocks, walked breadth first.
#include "ogawa/ogawa_reader.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <span>

namespace {
volatile std::byte sink{};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The container allows shared children, so the walk itself is bounded here: by the child
  // references it examines, which also bounds the queue. An input of the fuzzer's largest
  // size holds at most 8192 references, half of this bound.
  constexpr std::size_t kMaxReferences = std::size_t{1} << 14;
  try {
    const ogawa::File file(std::as_bytes(std::span(data, size)));
    std::deque<ogawa::Group> pending{file.Root()};
    std::size_t references = 0;
    while (!pending.empty()) {
      const ogawa::Group group = pending.front();
      pending.pop_front();
      for (std::size_t i = 0; i < group.NumChildren() && references < kMaxReferences; ++i, ++references) {
        const std::uint64_t ref = group.ChildRef(i);
        if (group.IsDataChild(i)) {
          // Touching both ends lets the address sanitizer check the whole span.
          const std::span<const std::byte> block = file.ReadData(ref);
          if (!block.empty()) sink = sink ^ block.front() ^ block.back();
        } else if (ref != ogawa::kEmptyGroup) {
          pending.push_back(file.ReadGroup(ref));
        }
      }
    }
  } catch (const std::exception&) {
    // Damaged containers are refused; reads out of bounds are the findings.
  }
  return 0;
}
