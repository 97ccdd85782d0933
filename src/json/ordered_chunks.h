#pragma once
// Work split into chunks that several threads produce at once and the calling thread hands on
// in order: the formatting of a large column, whose text is the same whatever the number of
// threads, since each chunk's text depends on its own numbers alone.

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace json {

// A chunk's room: its text, and numbers its producer may keep between chunks.
class ChunkSlot {
 public:
  // Room for `size` more bytes of text; Commit(end) keeps those written before `end`.
  char* Reserve(std::size_t size);
  void Commit(const char* end) { used_ = static_cast<std::size_t>(end - text_.get()); }
  std::string_view Text() const { return {text_.get(), used_}; }
  void Clear() { used_ = 0; }
  std::vector<double>& Numbers() { return numbers_; }

 private:
  std::unique_ptr<char[]> text_;
  std::size_t capacity_ = 0;
  std::size_t used_ = 0;
  std::vector<double> numbers_;
};

// Fills a cleared slot with chunk `k`'s text; false stops the work.
using ChunkProducer = std::function<bool(std::size_t k, ChunkSlot& slot)>;
// Takes chunk k's text, for k = 0, 1, ... in order.
using ChunkConsumer = std::function<void(std::string_view text)>;

// Produces chunks 0 .. count - 1 on up to `threads` threads of their own while the calling
// thread consumes each in order (one thread, or one chunk, is produced on the calling thread
// and starts no other). At most two chunks per thread wait to be consumed. When a producer returns
// false, no further chunk is begun and its chunk is the last consumed: returns false then.
// When it throws, the chunks before its own are consumed and its exception is rethrown on the
// calling thread, as is the consumer's, once the other threads have stopped.
bool ProduceInOrder(std::size_t count, unsigned threads, const ChunkProducer& produce, const ChunkConsumer& consume);

}  // namespace json
