/*
 * Folds sample 0 of a transform's operation stack into one 4×4 matrix. ReadOpTypes decodes the
 * operation codes from ".ops". Each operation's count in kChannels says how many values it
 * consumes from ".vals", and OpMatrix builds one matrix per operation from its run of values. The
 * matrices are multiplied in stack order, then ".inherits" is read; ".ops", ".vals" and
 * ".inherits" may each be absent.
 */
#include "abc_reader/xform_reader.h"

#include "abc_reader/reader_errors.h"
#include "abc_reader/typed_property_reader.h"
#include "abc_reader_internal/sine_cosine.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <numbers>
#include <optional>
#include <vector>

namespace abc {

namespace {

using Matrix = std::array<std::array<double, 4>, 4>;

enum OpType : std::uint8_t { kScale = 0, kTranslate, kRotate, kMatrix, kRotateX, kRotateY, kRotateZ };
// Values each operation takes, indexed by OpType: three scale factors, three offsets, an axis plus
// an angle in degrees, sixteen matrix entries, or one angle.
constexpr std::array<std::size_t, 7> kChannels = {3, 3, 4, 16, 1, 1, 1};

Matrix Identity() {
  Matrix m{};
  for (int i = 0; i < 4; ++i) m[i][i] = 1.0;
  return m;
}

// a × b, each element summed left to right.
Matrix Multiply(const Matrix& a, const Matrix& b) {
  Matrix r{};
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) r[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
  }
  return r;
}

// Length of (x, y, z), rescaled first when its square would lose precision.
double AxisLength(double x, double y, double z) {
  const double length2 = x * x + y * y + z * z;
  // Below 2 × DBL_MIN the squares may have underflowed. For example, x = 1e-200 squares to 0, but
  // rescaled by m = 1e-200 it gives sx = 1 and a length of 1e-200.
  if (length2 >= 2 * DBL_MIN) return std::sqrt(length2);
  const double m = std::max({std::abs(x), std::abs(y), std::abs(z)});
  if (m == 0.0) return 0.0;
  const double sx = x / m, sy = y / m, sz = z / m;
  return m * std::sqrt(sx * sx + sy * sy + sz * sz);
}

// Rotation by `degrees` about the axis, for row vectors. A zero axis leaves cos θ · I.
Matrix AxisAngle(double ax, double ay, double az, double degrees) {
  const double theta = (degrees * std::numbers::pi) / 180.0;
  const double length = AxisLength(ax, ay, az);
  const double ux = length == 0.0 ? 0.0 : ax / length;
  const double uy = length == 0.0 ? 0.0 : ay / length;
  const double uz = length == 0.0 ? 0.0 : az / length;
  const SineCosine sine_cosine = SinCos(theta);
  const double s = sine_cosine.sine, c = sine_cosine.cosine, k = 1.0 - c;
  Matrix m = Identity();
  m[0] = {ux * ux * k + c, ux * uy * k + uz * s, ux * uz * k - uy * s, 0.0};
  m[1] = {ux * uy * k - uz * s, uy * uy * k + c, uy * uz * k + ux * s, 0.0};
  m[2] = {ux * uz * k + uy * s, uy * uz * k - ux * s, uz * uz * k + c, 0.0};
  return m;
}

Matrix OpMatrix(std::uint8_t type, const double* v) {
  Matrix m = Identity();
  switch (type) {
    case kScale: m[0][0] = v[0], m[1][1] = v[1], m[2][2] = v[2]; break;
    // Translation sits in row 3 because points are row vectors multiplied as p × M.
    case kTranslate: m[3][0] = v[0], m[3][1] = v[1], m[3][2] = v[2]; break;
    case kRotate: m = AxisAngle(v[0], v[1], v[2], v[3]); break;
    case kMatrix:
      // The sixteen values fill the matrix row by row.
      for (int i = 0; i < 16; ++i) m[i / 4][i % 4] = v[i];
      break;
    case kRotateX: m = AxisAngle(1.0, 0.0, 0.0, v[0]); break;
    case kRotateY: m = AxisAngle(0.0, 1.0, 0.0, v[0]); break;
    case kRotateZ: m = AxisAngle(0.0, 0.0, 1.0, v[0]); break;
  }
  return m;
}

// The stored position of `name` when present with a sample; throws when present with
// another type.
std::optional<std::size_t> FindSampled(const CompoundReader& xform, std::string_view name, const PropertyShape& shape) {
  const auto index = FindTypedProperty(xform, name, shape);
  // Unlike the typed property layer's FindSampled, a property without samples is treated as absent
  // here, not as an error.
  if (!index || xform.Header(*index).num_samples == 0) return std::nullopt;
  return index;
}

// Operation types of sample 0 of ".ops" (uint8 scalar of any extent); none without ".ops" or
// its samples.
std::vector<std::uint8_t> ReadOpTypes(const CompoundReader& xform) {
  const auto index = FindSampled(xform, ".ops", {PropertyType::Scalar, Pod::Uint8, 0});
  if (!index) return {};
  const ScalarSample sample = xform.ReadScalar(*index, 0);
  std::vector<std::uint8_t> types;
  for (const std::byte code : sample.bytes) {
    // The operation type is the high four bits of each code byte, e.g. 0x21 gives 2, a rotation;
    // the low four bits are not used.
    const auto type = static_cast<std::uint8_t>(std::to_integer<std::uint8_t>(code) >> 4);
    if (type >= kChannels.size()) ThrowDamaged();
    types.push_back(type);
  }
  return types;
}

bool ReadInherits(const CompoundReader& xform) {
  const auto index = FindSampled(xform, ".inherits", ScalarShape(kBoolTraits));
  // Without a sampled ".inherits" the transform inherits; otherwise any nonzero first byte means
  // true.
  return !index || xform.ReadScalar(*index, 0).bytes.front() != std::byte{0};
}

// Channel values of sample 0 of ".vals" (float64 scalar or array of any extent); nothing
// without ".vals" or its samples.
std::optional<std::vector<double>> ReadChannelValues(const CompoundReader& xform) {
  constexpr std::string_view kVals = ".vals";
  const PropertyHeader* header = xform.Find(kVals);
  if (header == nullptr) return std::nullopt;
  // The shape follows the header, so either a scalar or an array opens; any other kind is tried as
  // a scalar and therefore throws kPropertyTypeMismatch.
  const PropertyType type = header->type == PropertyType::Array ? PropertyType::Array : PropertyType::Scalar;
  const auto index = FindSampled(xform, kVals, {type, Pod::Float64, 0});
  if (!index) return std::nullopt;
  const auto bytes = type == PropertyType::Scalar ? xform.ReadScalar(*index, 0).bytes : xform.ReadArray(*index, 0).bytes;
  // Trailing bytes short of a whole double are dropped.
  std::vector<double> values(bytes.size() / sizeof(double));
  if (!values.empty()) std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
  return values;
}

}  // namespace

XformSample ReadXformSample(const ObjectReader& object) {
  const CompoundReader xform = object.Properties().Compound(".xform");
  if (!xform.Valid()) ThrowMissingProperty(".xform");
  const std::vector<std::uint8_t> types = ReadOpTypes(xform);
  std::size_t channels = 0;
  // For example, operations translate then rotate-Y need 3 + 1 = 4 values.
  for (const std::uint8_t type : types) channels += kChannels[type];
  std::vector<double> values(channels, 0.0);
  if (const auto stored = ReadChannelValues(xform)) {
    // Values beyond the channel count are ignored; without ".vals" every channel stays 0.
    if (stored->size() < channels) ThrowDamaged();
    std::copy_n(stored->begin(), channels, values.begin());
  }

  // Each operation multiplies the result from the left.
  Matrix result = Identity();
  const double* channel = values.data();
  for (const std::uint8_t type : types) {
    // For operations [A, B] the result is B × A, so a point p becomes (p × B) × A: the last
    // operation in the stack acts on the point first.
    result = Multiply(OpMatrix(type, channel), result);
    channel += kChannels[type];
  }
  XformSample sample;
  for (int i = 0; i < 4; ++i) {
    for (int j = 0; j < 4; ++j) sample.matrix[i][j] = result[i][j];
  }
  sample.inherits = ReadInherits(xform);
  return sample;
}

}  // namespace abc
