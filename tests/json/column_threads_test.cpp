// Large columns formatted on several threads: chunks handed on in order, the same text as on
// one thread for every kind of column, and a stop or an exception ends the work cleanly.

#include "json/json_text.h"
#include "json/ordered_chunks.h"
#include "support/made_doubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace json {
namespace {

using groom::Column;
using groom::Value;
using test_support::MadeColumn;

// Doubles whose texts take every layout: long and short digits, tiny, huge, negative zero.
std::vector<double> Doubles(std::size_t count) {
  const double seeds[] = {0.1, -0.0, 1e-7, 123456.789, 1.7976931348623157e308, 5e-324, -2.5, 1.0 / 3};
  std::vector<double> numbers;
  for (std::size_t i = 0; i < count; ++i) numbers.push_back(seeds[i % 8] * static_cast<double>(i % 11 + 1));
  return numbers;
}

std::vector<std::int64_t> Integers(std::size_t count) {
  std::vector<std::int64_t> numbers;
  for (std::size_t i = 0; i < count; ++i) {
    numbers.push_back(i % 3 == 0 ? std::numeric_limits<std::int64_t>::min() + static_cast<std::int64_t>(i)
                                 : static_cast<std::int64_t>(i * 7919) - 5000);
  }
  return numbers;
}

std::vector<groom::Number> Numbers(std::size_t count) {
  std::vector<groom::Number> numbers;
  for (std::size_t i = 0; i < count; ++i) {
    numbers.push_back(i % 3 == 0   ? groom::UnsignedNumber(std::numeric_limits<std::uint64_t>::max() - i)
                      : i % 3 == 1 ? groom::IntNumber(-static_cast<std::int64_t>(i))
                                   : groom::DoubleNumber(static_cast<double>(i) / 7));
  }
  return numbers;
}

struct Text {
  bool writable;  // as the check before the writing finds
  bool written;
  std::string text;
};

Text Write(const Value& value, FormatThreads threads) {
  const groom::Groom groom{{{"a", Value{true}}, {"column", value}, {"b", Value{}}}};
  std::ostringstream stream;
  const bool written = WriteCompactJson(groom, stream, threads);
  return {IsJsonWritable(groom, threads), written, stream.str()};
}

// Every kind of column, of row counts around the chunk sizes, gives on many threads the text
// it gives on one; so does a column that stops at a non-finite double, up to that double, and
// the check before the writing finds that double whatever the threads.
TEST(ColumnThreads, ManyThreadsWriteWhatOneWrites) {
  static const std::vector<float> floats = [] {
    std::vector<float> stored;
    for (const double d : Doubles(3 * 500)) stored.push_back(static_cast<float>(d));
    return stored;
  }();
  struct Case {
    const char* what;
    std::function<Column(std::size_t rows)> column;
  };
  const std::vector<Case> cases = {
      {"doubles", [](std::size_t rows) { return groom::DoubleColumn(Doubles(rows), 0); }},
      {"double triples", [](std::size_t rows) { return groom::DoubleColumn(Doubles(3 * rows), 3); }},
      {"integer pairs", [](std::size_t rows) { return groom::IntegerColumn(Integers(2 * rows), 2); }},
      {"numbers of every form", [](std::size_t rows) { return Column{0, Numbers(rows)}; }},
      {"a block of float triples",
       [](std::size_t rows) {
         return Column{3, groom::NumberBlock{reinterpret_cast<const char*>(floats.data()), groom::NumberType::Float32,
                                             rows, 12, 4}};
       }},
      {"made doubles", [](std::size_t rows) { return MadeColumn(Doubles(rows), 0); }},
      {"made triples", [](std::size_t rows) { return MadeColumn(Doubles(3 * rows), 3); }},
      {"made triples, the last not finite",
       [](std::size_t rows) {
         std::vector<double> numbers = Doubles(3 * rows);
         if (!numbers.empty()) numbers[numbers.size() - 2] = std::numeric_limits<double>::infinity();
         return MadeColumn(std::move(numbers), 3);
       }},
      {"doubles, one in the middle not finite",
       [](std::size_t rows) {
         std::vector<double> numbers = Doubles(rows);
         if (!numbers.empty()) numbers[numbers.size() / 2] = std::numeric_limits<double>::quiet_NaN();
         return groom::DoubleColumn(std::move(numbers), 0);
       }},
  };
  const FormatThreads one_thread;
  const std::vector<FormatThreads> many = {{2, 1}, {3, 7}, {8, 64}, {2, FormatThreads::kChunkNumbers}};
  for (const Case& c : cases) {
    for (const std::size_t rows : {0, 1, 2, 21, 22, 23, 500}) {
      const Value value{c.column(rows)};
      const Text expected = Write(value, one_thread);
      for (const FormatThreads& threads : many) {
        const Text text = Write(value, threads);
        EXPECT_EQ(text.writable, expected.written) << c.what << ", " << rows << " rows, " << threads.count;
        EXPECT_EQ(text.written, expected.written) << c.what << ", " << rows << " rows, " << threads.count;
        EXPECT_TRUE(text.text == expected.text) << c.what << ", " << rows << " rows, " << threads.count;
      }
    }
  }
}

// The chunks reach the consumer in order whatever the threads; a producer's false makes its
// chunk the last, and its exception (or the consumer's) reaches the caller.
TEST(ColumnThreads, ChunksArriveInOrderUntilAStop) {
  struct Case {
    const char* what;
    std::size_t count;
    std::optional<std::size_t> stop_at;
    std::optional<std::size_t> throw_at;
    std::optional<std::size_t> consumer_throws_at;
    std::size_t consumed;  // chunks the consumer sees
  };
  const Case cases[] = {
      {"no chunks", 0, {}, {}, {}, 0},
      {"one chunk", 1, {}, {}, {}, 1},
      {"many chunks", 200, {}, {}, {}, 200},
      {"a stop", 200, 57, {}, {}, 58},
      {"a stop at the first", 200, 0, {}, {}, 1},
      {"a stop at the last", 200, 199, {}, {}, 200},
      {"a producer's exception", 200, {}, 120, {}, 120},
      {"the consumer's exception", 200, {}, {}, 30, 31},
  };
  for (const Case& c : cases) {
    for (const unsigned threads : {1u, 2u, 5u}) {
      const ChunkProducer produce = [&](std::size_t k, ChunkSlot& slot) {
        if (c.throw_at && k == *c.throw_at) throw std::runtime_error("producer");
        const std::string text = std::to_string(k) + ";";
        char* at = slot.Reserve(text.size());
        slot.Commit(std::copy(text.begin(), text.end(), at));
        return !(c.stop_at && k == *c.stop_at);
      };
      std::string consumed;
      std::size_t chunks = 0;
      const ChunkConsumer consume = [&](std::string_view text) {
        consumed += text;
        if (c.consumer_throws_at && chunks == *c.consumer_throws_at) throw std::runtime_error("consumer");
        ++chunks;
      };
      std::string expected;
      for (std::size_t k = 0; k < c.consumed; ++k) expected += std::to_string(k) + ";";
      std::string error;
      bool finished = false;
      try {
        finished = ProduceInOrder(c.count, threads, produce, consume);
      } catch (const std::runtime_error& thrown) {
        error = thrown.what();
      }
      const std::string expected_error = c.throw_at ? "producer" : c.consumer_throws_at ? "consumer" : "";
      EXPECT_EQ(error, expected_error) << c.what << ", " << threads << " threads";
      EXPECT_EQ(finished, !c.stop_at && error.empty()) << c.what << ", " << threads << " threads";
      EXPECT_EQ(consumed, expected) << c.what << ", " << threads << " threads";
    }
  }
}

}  // namespace
}  // namespace json
