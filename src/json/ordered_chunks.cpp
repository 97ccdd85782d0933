#include "json/ordered_chunks.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace json {

char* ChunkSlot::Reserve(std::size_t size) {
  if (capacity_ - used_ < size) {
    const std::size_t capacity = std::max(used_ + size, 2 * capacity_);
    auto text = std::make_unique_for_overwrite<char[]>(capacity);
    std::copy_n(text_.get(), used_, text.get());
    text_ = std::move(text);
    capacity_ = capacity;
  }
  return text_.get() + used_;
}

namespace {

class OrderedChunks {
 public:
  OrderedChunks(std::size_t count, unsigned threads, const ChunkProducer& produce)
      : count_(count),
        produce_(produce),
        slots_(2 * static_cast<std::size_t>(std::max(1u, threads))),
        states_(slots_.size()) {
    // Several chunks go to as many helpers as threads, while the calling thread hands them on:
    // a producer of its own would leave the ready chunks waiting, and the helpers idle once
    // every slot is taken. One chunk, or one thread, stays on the calling thread.
    const std::size_t helpers = threads > 1 && count > 1 ? std::min<std::size_t>(threads, count) : 0;
    try {
      for (std::size_t i = 0; i < helpers; ++i) helpers_.emplace_back([this] { Help(); });
    } catch (const std::system_error&) {
      // No more threads to be had: those started, and the calling thread, do the work.
    }
  }

  // Stops the helpers before they are joined, also when the consumer threw.
  ~OrderedChunks() {
    const std::lock_guard lock(mutex_);
    stop_ = true;
    changed_.notify_all();
  }

  bool Run(const ChunkConsumer& consume) {
    for (std::size_t k = 0; k < count_; ++k) {
      ChunkSlot& slot = slots_[k % slots_.size()];
      State& state = states_[k % slots_.size()];
      std::unique_lock lock(mutex_);
      // Every chunk before one whose producer returned false or threw has been claimed: it comes.
      while (!state.ready) {
        if (helpers_.empty() && Claimable()) {
          ProduceNext(lock);
        } else {
          changed_.wait(lock);
        }
      }
      lock.unlock();
      if (state.error) std::rethrow_exception(state.error);
      consume(slot.Text());
      if (!state.produced) return false;
      lock.lock();
      state.ready = false;
      ++consumed_;
      changed_.notify_all();
    }
    return true;
  }

 private:
  struct State {
    bool ready = false;     // produced and not yet consumed
    bool produced = false;  // what the producer returned
    std::exception_ptr error;  // what it threw
  };

  // A chunk may be claimed while its slot no longer holds an earlier chunk's text.
  bool Claimable() const { return !stop_ && claimed_ < count_ && claimed_ < consumed_ + slots_.size(); }

  // Claims the next chunk and produces it with `lock` released.
  void ProduceNext(std::unique_lock<std::mutex>& lock) {
    const std::size_t k = claimed_++;
    ChunkSlot& slot = slots_[k % slots_.size()];
    lock.unlock();
    bool produced = false;
    std::exception_ptr error;
    try {
      slot.Clear();
      produced = produce_(k, slot);
    } catch (...) {
      error = std::current_exception();
    }
    lock.lock();
    State& state = states_[k % slots_.size()];
    state.ready = true;
    state.produced = produced;
    state.error = error;
    if (!produced) stop_ = true;  // claims stop; the chunks before this one are still consumed
    changed_.notify_all();
  }

  void Help() {
    std::unique_lock lock(mutex_);
    while (true) {
      changed_.wait(lock, [this] { return stop_ || claimed_ == count_ || Claimable(); });
      if (!Claimable()) return;
      ProduceNext(lock);
    }
  }

  const std::size_t count_;
  const ChunkProducer& produce_;
  std::vector<ChunkSlot> slots_;
  std::vector<State> states_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t claimed_ = 0;
  std::size_t consumed_ = 0;
  bool stop_ = false;
  std::vector<std::jthread> helpers_;  // last: joined first, once the destructor has stopped them
};

}  // namespace

bool ProduceInOrder(std::size_t count, unsigned threads, const ChunkProducer& produce, const ChunkConsumer& consume) {
  OrderedChunks chunks(count, threads, produce);
  return chunks.Run(consume);
}

}  // namespace json
