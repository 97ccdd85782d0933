#include "json/column_text.h"

#include "json/double_text.h"
#include "json/ordered_chunks.h"

#include <rapidjson/internal/itoa.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <type_traits>
#include <vector>

namespace json {
namespace {

using groom::Column;
using groom::Number;

// A number with the separators around it: ",[" before and "]" after at most.
constexpr std::size_t kNumberRoom = kDoubleTextRoom + 3;

// Each writes the number at `at` and returns its end, or nullptr for a non-finite double.
char* Format(double d, char* at) {
  if (!std::isfinite(d)) return nullptr;
  return WriteDoubleText(d, at);
}
char* Format(std::int64_t i, char* at) { return rapidjson::internal::i64toa(i, at); }
char* Format(Number number, char* at) {
  switch (number.form) {
    case Number::Form::Int: return Format(number.bits.i, at);
    case Number::Form::UInt: break;
    case Number::Form::Double: return Format(number.bits.d, at);
  }
  return rapidjson::internal::u64toa(number.bits.u, at);
}

// Appends rows [first, first + count) to the slot, a row being `per_row` numbers (a tuple in
// brackets when width > 0), each row but the column's first after a comma. numbers(i) is the
// i-th number of the range. False at a non-finite double, the text before it kept.
template <typename Numbers>
bool AppendRows(const Numbers& numbers, std::size_t first, std::size_t count, std::size_t width, ChunkSlot& slot) {
  const std::size_t per_row = width == 0 ? 1 : width;
  char* at = slot.Reserve(count * per_row * kNumberRoom);
  for (std::size_t row = 0; row < count; ++row) {
    if (first + row > 0) *at++ = ',';
    if (width > 0) *at++ = '[';
    for (std::size_t j = 0; j < per_row; ++j) {
      if (j > 0) *at++ = ',';
      char* end = Format(numbers(row * per_row + j), at);
      if (end == nullptr) {
        slot.Commit(at);  // the text up to the number, its separators included
        return false;
      }
      at = end;
    }
    if (width > 0) *at++ = ']';
  }
  slot.Commit(at);
  return true;
}

// Chunk text of the column's rows [first, first + count).
bool AppendColumnRows(const Column& column, std::size_t first, std::size_t count, ChunkSlot& slot) {
  const std::size_t per_row = column.width == 0 ? 1 : column.width;
  return std::visit(
      [&](const auto& numbers) {
        using Numbers = std::decay_t<decltype(numbers)>;
        if constexpr (std::is_same_v<Numbers, std::shared_ptr<const groom::DoubleRows>>) {
          std::vector<double>& made = slot.Numbers();
          made.resize(count * per_row);
          numbers->Fill(first, count, made.data());
          return AppendRows([&](std::size_t i) { return made[i]; }, first, count, column.width, slot);
        } else if constexpr (std::is_same_v<Numbers, groom::NumberBlock>) {
          const auto number = [&](std::size_t i) {
            return groom::BlockNumberAt(numbers, first + i / per_row, i % per_row);
          };
          return AppendRows(number, first, count, column.width, slot);
        } else {
          const auto number = [&](std::size_t i) { return numbers[first * per_row + i]; };
          return AppendRows(number, first, count, column.width, slot);
        }
      },
      column.numbers);
}

// The column's rows in chunks of about threads.chunk_numbers numbers.
struct RowChunks {
  RowChunks(const Column& column, const FormatThreads& threads)
      : rows(groom::RowCount(column)),
        per_row(column.width == 0 ? 1 : column.width),
        chunk_rows(std::max<std::size_t>(1, threads.chunk_numbers / per_row)),
        count((rows + chunk_rows - 1) / chunk_rows) {}
  std::size_t First(std::size_t k) const { return k * chunk_rows; }
  std::size_t Rows(std::size_t k) const { return std::min(chunk_rows, rows - First(k)); }

  std::size_t rows;
  std::size_t per_row;
  std::size_t chunk_rows;
  std::size_t count;
};

}  // namespace

bool WriteColumnText(const Column& column, const FormatThreads& threads,
                     const std::function<void(std::string_view)>& sink) {
  const RowChunks chunks(column, threads);
  const ChunkProducer produce = [&](std::size_t k, ChunkSlot& slot) {
    return AppendColumnRows(column, chunks.First(k), chunks.Rows(k), slot);
  };
  return ProduceInOrder(chunks.count, threads.count, produce, sink);
}

bool HasOnlyFiniteNumbers(const Column& column, const FormatThreads& threads) {
  const auto* made = std::get_if<std::shared_ptr<const groom::DoubleRows>>(&column.numbers);
  if (made == nullptr) return groom::HasOnlyFiniteNumbers(column);
  const RowChunks chunks(column, threads);
  const ChunkProducer produce = [&](std::size_t k, ChunkSlot& slot) {
    std::vector<double>& numbers = slot.Numbers();
    numbers.resize(chunks.Rows(k) * chunks.per_row);
    (*made)->Fill(chunks.First(k), chunks.Rows(k), numbers.data());
    bool finite = true;
    for (const double x : numbers) finite &= std::isfinite(x);
    return finite;
  };
  return ProduceInOrder(chunks.count, threads.count, produce, [](std::string_view) {});
}

}  // namespace json
