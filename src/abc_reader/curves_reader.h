#pragma once
// The curves schema (".geom") of one object: topology variance, sample 0 of the points,
// vertex counts and curve kind, the width parameter and the two attribute compounds.

#include "abc_format/curves_schema.h"
#include "abc_reader/archive_reader.h"
#include "abc_reader/geom_param_reader.h"

#include <cassert>
#include <Imath/ImathVec.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <optional>
#include <span>
#include <vector>

namespace abc {

enum class TopologyVariance { Constant, Homogeneous, Heterogeneous };

// Points stored as float32 x, y, z triples, read one at a time from the archive's bytes
// (which need not be aligned for floats): a view, valid while those bytes are.
class StoredPoints {
 public:
  static constexpr std::size_t kPointBytes = 12;

  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Imath::V3f;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Imath::V3f;

    Iterator() = default;
    explicit Iterator(const std::byte* at) : at_(at) {}
    Imath::V3f operator*() const { return Load(at_); }
    Iterator& operator++() {
      at_ += kPointBytes;
      return *this;
    }
    Iterator operator++(int) {
      const Iterator before = *this;
      ++*this;
      return before;
    }
    friend bool operator==(const Iterator&, const Iterator&) = default;

   private:
    const std::byte* at_ = nullptr;
  };

  StoredPoints() = default;
  // Precondition: bytes.size() is a multiple of kPointBytes.
  explicit StoredPoints(std::span<const std::byte> bytes) : bytes_(bytes) { assert(bytes.size() % kPointBytes == 0); }

  [[nodiscard]] std::size_t size() const { return bytes_.size() / kPointBytes; }
  [[nodiscard]] bool empty() const { return bytes_.empty(); }
  // Precondition: i < size().
  [[nodiscard]] Imath::V3f operator[](std::size_t i) const {
    assert(i < size());
    return Load(bytes_.data() + i * kPointBytes);
  }
  // The stored triples themselves.
  [[nodiscard]] std::span<const std::byte> Bytes() const { return bytes_; }
  Iterator begin() const { return Iterator(bytes_.data()); }
  Iterator end() const { return Iterator(bytes_.data() + bytes_.size()); }

 private:
  static Imath::V3f Load(const std::byte* at) {
    float xyz[3];
    static_assert(sizeof xyz == kPointBytes);
    std::memcpy(xyz, at, kPointBytes);
    return {xyz[0], xyz[1], xyz[2]};
  }

  std::span<const std::byte> bytes_;
};

// Sample 0 of the curves: the points as the file stores them, and the vertex counts.
struct CurvesSampleData {
  StoredPoints positions;
  std::vector<std::int32_t> vertex_counts;
};

class CurvesReader {
 public:
  // Opens ".geom" (missing for an invalid object) and checks its properties, each found by
  // the lookup rule and opened as FindTypedProperty opens it: ".selfBnds"
  // (float64×6 scalar) and "curveBasisAndType" (uint8×4 scalar) are required; "P" (float32×3
  // array) and "nVertices" (int32 array) are checked when present; optional "w",
  // ".velocities", ".orders", ".knots" must have their types when present, optional "uv",
  // "N" and "width" are geometry parameters (an array of float32×2, float32×3 and float32
  // values, or an indexed compound of such ".vals"), and optional ".arbGeomParams" and
  // ".userProperties" must be compounds. Throws kMissingProperty or kPropertyTypeMismatch
  // followed by the name.
  explicit CurvesReader(const ObjectReader& object);

  [[nodiscard]] TopologyVariance Variance() const;
  // Both "P" and "nVertices" exist and hold at least one sample.
  [[nodiscard]] bool HasPositionsAndCounts() const;
  // Sample 0 of "curveBasisAndType", so that the kind can be tested before any point is read.
  // Sample 0 of the curves includes their bounds: throws kPropertyWithoutSamples + name when
  // ".selfBnds" or "curveBasisAndType" has no sample.
  [[nodiscard]] CurveKind ReadKind() const;
  // Sample 0's positions and counts (its kind is ReadKind()'s); both are empty when
  // HasPositionsAndCounts() is false. The positions are a view: no point is read until it is
  // used, so their number can be checked first.
  [[nodiscard]] CurvesSampleData ReadSample() const;

  [[nodiscard]] bool HasWidths() const { return has_widths_; }
  // Throws kMissingProperty + "width" without widths.
  [[nodiscard]] GeomParamSample ReadWidths() const;

  // Invalid when the schema has no such compound.
  [[nodiscard]] CompoundReader ArbGeomParams() const;
  [[nodiscard]] CompoundReader UserProperties() const;

 private:
  CompoundReader geom_;
  std::optional<std::size_t> positions_;
  std::optional<std::size_t> vertex_counts_;
  std::size_t self_bounds_ = 0;
  std::size_t basis_and_type_ = 0;
  std::optional<std::size_t> weights_;
  bool has_widths_ = false;
  CompoundReader arb_geom_params_;
  CompoundReader user_properties_;
};

}  // namespace abc
