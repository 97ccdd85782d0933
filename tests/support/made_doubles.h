/*
 * VectorRows serves a flat vector as rows of per_row numbers each, and Fill copies count rows
 * starting at row first into out; MadeColumn wraps it as a column of the given width.
 */
#pragma once
// A column of made doubles read from a vector, as a column's source would make them.

#include "groom/column.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace test_support {

class VectorRows final : public groom::DoubleRows {
 public:
  VectorRows(std::vector<double> numbers, std::size_t per_row) : numbers_(std::move(numbers)), per_row_(per_row) {}
  std::size_t Rows() const override { return numbers_.size() / per_row_; }
  void Fill(std::size_t first, std::size_t count, double* out) const override {
    std::copy_n(numbers_.begin() + static_cast<std::ptrdiff_t>(first * per_row_), count * per_row_, out);
  }

 private:
  std::vector<double> numbers_;
  std::size_t per_row_;
};

inline groom::Column MadeColumn(std::vector<double> numbers, std::size_t width) {
  // Width 0 still takes one number per row, so four numbers make four rows while the column keeps
  // width 0.
  const std::size_t per_row = width == 0 ? 1 : width;
  return groom::Column{width, std::make_shared<const VectorRows>(std::move(numbers), per_row)};
}

}  // namespace test_support
