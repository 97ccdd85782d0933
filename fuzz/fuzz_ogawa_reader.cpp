// Ogawa container bytes -> header, groups and data blocks, walked breadth first.
#include "ogawa/ogawa_reader.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  try {
    const ogawa::File file(std::as_bytes(std::span(data, size)));
    std::deque<ogawa::Group> pending{file.Root()};
    // The container allows shared children, so the walk itself is bounded here.
    for (std::size_t visits = 0; !pending.empty() && visits < 4096; ++visits) {
      const ogawa::Group group = pending.front();
      pending.pop_front();
      for (std::size_t i = 0; i < group.NumChildren(); ++i) {
        const std::uint64_t ref = group.ChildRef(i);
        if (ogawa::IsDataRef(ref)) {
          (void)file.ReadData(ref);
        } else if (ref != ogawa::kEmptyGroupRef) {
          pending.push_back(file.ReadGroup(ref));
        }
      }
    }
  } catch (const std::exception&) {
    // Damaged containers are refused; reads out of bounds are the findings.
  }
  return 0;
}
