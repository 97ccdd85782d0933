#pragma once
// A column's doubles made from the archive's stored values as they are written: runs of
// float32 or float64 components read where the archive holds them, each curve node's points
// transformed by its world matrix on the way, so that no whole-groom vector of doubles is made.

#include "abc_format/data_type.h"
#include "groom/column.h"

#include <Imath/ImathMatrix.h>

#include <cstddef>
#include <optional>
#include <span>
#include <vector>

namespace abc_import {

// Stored components, a whole number of rows of the column's width.
struct StoredRun {
  std::span<const std::byte> bytes;  // little-endian components, valid while the archive's bytes are
  abc::Pod pod = abc::Pod::Float32;  // Float32 or Float64
  // For points (three float32 components a row): p × world with perspective division, each
  // sum formed left to right in double, as the import has always transformed them.
  std::optional<Imath::M44d> world;
};

class StoredDoubles final : public groom::DoubleRows {
 public:
  // Precondition: per_row >= 1.
  explicit StoredDoubles(std::size_t per_row) : per_row_(per_row) {}

  // Precondition: the run holds a whole number of rows.
  void Append(const StoredRun& run);
  void Append(const StoredDoubles& more);

  std::size_t Rows() const override { return run_ends_.empty() ? 0 : run_ends_.back(); }
  void Fill(std::size_t first, std::size_t count, double* out) const override;

 private:
  std::size_t per_row_;
  std::vector<StoredRun> runs_;
  std::vector<std::size_t> run_ends_;  // the rows of runs_[0..i], for each i
};

// A column of `extent` components a row (width 0 for extent 1) over the stored runs.
groom::Column StoredColumn(std::vector<StoredRun> runs, std::size_t extent);

// The column's made doubles extended by those of `more` when both are stored doubles of one
// width and the column's are its own alone; false otherwise, nothing changed.
bool AppendStoredDoubles(groom::Column& column, const groom::Column& more);

}  // namespace abc_import
