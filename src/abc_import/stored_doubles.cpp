/*
 * Keeps floating-point columns as spans of archive bytes and makes doubles only when rows are
 * asked for. A StoredDoubles holds its runs in order, each with the cumulative row count at its
 * end. Fill finds the run holding a row by binary search and copies a range across runs,
 * transforming points in runs that carry a world matrix. StoredColumn wraps runs as a column, and
 * AppendStoredDoubles extends a column in place during merging.
 */
#include "abc_import/stored_doubles.h"

#include <Imath/ImathVec.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

namespace abc_import {
namespace {

static_assert(std::endian::native == std::endian::little, "archive values are little-endian");

template <typename Stored>
Stored Load(const std::byte* at) {
  Stored value;
  std::memcpy(&value, at, sizeof value);  // stored values need not be aligned
  return value;
}

// Rows [first, first + count) of the run's points, transformed.
void FillPoints(const StoredRun& run, const Imath::M44d& world, std::size_t first, std::size_t count, double* out) {
  constexpr std::size_t kPointBytes = 3 * sizeof(float);
  const std::byte* at = run.bytes.data() + first * kPointBytes;
  for (std::size_t i = 0; i < count; ++i, at += kPointBytes, out += 3) {
    // Points are read as three float32 components per row whatever run.pod says, so row 2 starts
    // at byte 24.
    const Imath::V3d stored(Load<float>(at), Load<float>(at + 4), Load<float>(at + 8));
    Imath::V3d point;
    // Imath's multVecMatrix treats the point as a row vector with w = 1, matching the p × world
    // convention, and divides by the resulting w.
    world.multVecMatrix(stored, point);
    out[0] = point.x;
    out[1] = point.y;
    out[2] = point.z;
  }
}

template <typename Stored>
void FillComponents(const StoredRun& run, std::size_t first, std::size_t count, double* out) {
  const std::byte* at = run.bytes.data() + first * sizeof(Stored);
  for (std::size_t i = 0; i < count; ++i) out[i] = static_cast<double>(Load<Stored>(at + i * sizeof(Stored)));
}

}  // namespace

void StoredDoubles::Append(const StoredRun& run) {
  // For example, 1440 bytes of float32 with 3 components per row give 1440 / (4 × 3) = 120 rows.
  const std::size_t rows = run.bytes.size() / (abc::PodSize(run.pod) * per_row_);
  runs_.push_back(run);
  // run_ends_ holds cumulative ends: runs of 120 and 80 rows give {120, 200}.
  run_ends_.push_back(Rows() + rows);
}

void StoredDoubles::Append(const StoredDoubles& more) {
  for (const StoredRun& run : more.runs_) Append(run);
}

void StoredDoubles::Fill(std::size_t first, std::size_t count, double* out) const {
  // The first run that ends after `first`; runs of no rows are passed over.
  auto run = static_cast<std::size_t>(std::upper_bound(run_ends_.begin(), run_ends_.end(), first) - run_ends_.begin());
  // Each pass copies as many rows as the run has left, so a range that spans runs continues at the
  // next run's row 0.
  for (; count > 0; ++run) {
    const std::size_t offset = first - (run == 0 ? 0 : run_ends_[run - 1]);
    const std::size_t rows = std::min(count, run_ends_[run] - first);
    const StoredRun& stored = runs_[run];
    if (stored.world) {
      FillPoints(stored, *stored.world, offset, rows, out);
    } else if (stored.pod == abc::Pod::Float64) {
      // Offsets and counts are in components here, so rows are scaled by per_row_.
      FillComponents<double>(stored, offset * per_row_, rows * per_row_, out);
    } else {
      FillComponents<float>(stored, offset * per_row_, rows * per_row_, out);
    }
    out += rows * per_row_;
    first += rows;
    count -= rows;
  }
}

groom::Column StoredColumn(std::vector<StoredRun> runs, std::size_t extent) {
  auto doubles = std::make_shared<StoredDoubles>(extent);
  for (const StoredRun& run : runs) doubles->Append(run);
  return groom::Column{extent == 1 ? 0 : extent, std::shared_ptr<const groom::DoubleRows>(std::move(doubles))};
}

bool AppendStoredDoubles(groom::Column& column, const groom::Column& more) {
  using Made = std::shared_ptr<const groom::DoubleRows>;
  const auto* target = std::get_if<Made>(&column.numbers);
  const auto* source = std::get_if<Made>(&more.numbers);
  // A use count of 1 means no other column shares these rows, so extending them in place changes
  // no other value.
  if (target == nullptr || source == nullptr || column.width != more.width || target->use_count() != 1) return false;
  const auto* stored = dynamic_cast<const StoredDoubles*>(target->get());
  const auto* added = dynamic_cast<const StoredDoubles*>(source->get());
  // Rows made any other way are not extended; false lets the caller concatenate by another means.
  if (stored == nullptr || added == nullptr) return false;
  // Made by this import (StoredColumn) and held by this column alone: extended in place.
  const_cast<StoredDoubles*>(stored)->Append(*added);
  return true;
}

}  // namespace abc_import
