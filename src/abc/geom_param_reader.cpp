/*
 * Reads geometry parameters stored either as one value array or as a compound of values and uint32
 * indices, and tests whether a header fits given traits. ReadExpandedGeomParam finds the parameter
 * and reads sample 0 of its indices and values. It expands the values through the indices into a
 * GeomParamSample, charging the expanded size to the archive state before copying.
 * GeomParamMatches uses the same value-array rule and, for compounds, the podName, podExtent and
 * interpretation metadata.
 */
#include "abc/geom_param_reader.h"

#include "abc/archive_reader_state.h"
#include "abc/reader_errors.h"

#include <climits>
#include <cstring>
#include <string>

namespace abc {

namespace {

// Bytes charged per expanded string beyond its characters.
constexpr std::uint64_t kStringOverhead = sizeof(std::string);

// The leading decimal integer of `text` as C's atoi reads it, saturated instead of
// overflowing.
long long LeadingInteger(std::string_view text) {
  // Skips the characters that C's isspace accepts in the C locale: space, and tab through carriage
  // return.
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    // Digits stop counting once value reaches LLONG_MAX / 10, so value * 10 + digit cannot
    // overflow. " -12abc" gives -12 and "abc" gives 0.
    if (value < LLONG_MAX / 10) value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

// The rule under which a value array is read: same POD, and the same extent unless the
// traits have no interpretation.
bool ValueArrayReadable(const PropertyHeader& header, const TypedTraits& traits) {
  // Only traits with no interpretation accept another stored extent: float32 with extent 1 then
  // passes traits of float32 with extent 3.
  return header.type == PropertyType::Array && header.data_type.pod == traits.data_type.pod &&
         (header.data_type.extent == traits.data_type.extent || traits.interpretation.empty());
}

std::string Inner(std::string_view name, std::string_view child) {
  std::string path(name);
  path += '/';
  path += child;
  return path;
}

// Index `index` of `parent` read as a value array under `traits`.
ArraySample ReadValueArray(const CompoundReader& parent, std::size_t index, const TypedTraits& traits,
                           std::string_view label) {
  // The type is checked before the sample count, so a wrong type is reported even when there are
  // no samples.
  const PropertyHeader& header = parent.Header(index);
  if (!ValueArrayReadable(header, traits)) ThrowNamed(kPropertyTypeMismatch, label);
  if (header.num_samples == 0) ThrowNamed(kPropertyWithoutSamples, label);
  return parent.ReadArray(index, 0);
}

std::vector<std::uint32_t> ReadIndices(const CompoundReader& compound, std::string_view name) {
  const auto index = compound.IndexOf(kIndexedIndices);
  if (!index) ThrowNamed(kMissingProperty, Inner(name, kIndexedIndices));
  const PropertyHeader& header = compound.Header(*index);
  // Indices must be exactly uint32 with extent 1, and every failure is reported under name/child.
  if (header.type != PropertyType::Array || header.data_type != DataType{Pod::Uint32, 1}) {
    ThrowNamed(kPropertyTypeMismatch, Inner(name, kIndexedIndices));
  }
  if (header.num_samples == 0) ThrowNamed(kPropertyWithoutSamples, Inner(name, kIndexedIndices));
  const ArraySample sample = compound.ReadArray(*index, 0);
  std::vector<std::uint32_t> indices(sample.num_elements);
  if (!sample.bytes.empty()) std::memcpy(indices.data(), sample.bytes.data(), sample.bytes.size());
  return indices;
}

// Element j of the typed view is the j-th run of extent(traits) components of the stored
// flat buffer; there are as many elements as stored elements.
void ExpandNumeric(const ArraySample& stored, const TypedTraits& traits, const std::vector<std::uint32_t>* indices,
                   detail::ArchiveState& state, GeomParamSample& out) {
  const std::size_t element_bytes = PodSize(traits.data_type.pod) * traits.data_type.extent;
  out.element_count = indices ? indices->size() : stored.num_elements;
  // The charge comes before any allocation. 1000 indices into float32 values with extent 3 charge
  // 1000 * 12 = 12000 bytes.
  state.Charge(std::uint64_t{out.element_count} * element_bytes);
  if (!indices) {
    // Without indices, the first element_count elements of the stored bytes are copied.
    out.values.assign(stored.bytes.begin(), stored.bytes.begin() + out.element_count * element_bytes);
    return;
  }
  out.values.resize(out.element_count * element_bytes);
  for (std::size_t i = 0; i < indices->size(); ++i) {
    const std::uint32_t index = (*indices)[i];
    // Each index is checked against the stored element count before its copy.
    if (index >= stored.num_elements) ogawa::ThrowDamaged();
    std::memcpy(out.values.data() + i * element_bytes, stored.bytes.data() + std::size_t{index} * element_bytes,
                element_bytes);
  }
}

void ExpandStrings(ArraySample& stored, const std::vector<std::uint32_t>* indices, detail::ArchiveState& state,
                   GeomParamSample& out) {
  out.element_count = indices ? indices->size() : stored.num_elements;
  // Without indices the stored strings are moved out, not copied, and no charge is made.
  if (!indices) {
    stored.strings.resize(out.element_count);
    out.strings = std::move(stored.strings);
    return;
  }
  std::uint64_t bytes = 0;
  // A first pass checks every index and sums the cost, so a bad index throws before anything is
  // charged or copied. Indices [0, 0, 1] over "ab" and "c" cost 5 characters plus three overheads.
  for (const std::uint32_t index : *indices) {
    if (index >= stored.num_elements) ogawa::ThrowDamaged();
    bytes += stored.strings[index].size() + kStringOverhead;
  }
  state.Charge(bytes);
  out.strings.reserve(indices->size());
  for (const std::uint32_t index : *indices) out.strings.push_back(stored.strings[index]);
}

}  // namespace

// Scalars never match. A compound matches on its podName and interpretation metadata. It also
// matches on podExtent read as an integer, but only when the traits carry an interpretation, so
// "3" and "3 " both match extent 3.
bool GeomParamMatches(const PropertyHeader& header, const TypedTraits& traits) {
  const bool same_interpretation = header.metadata.Get("interpretation") == traits.interpretation;
  switch (header.type) {
    case PropertyType::Compound:
      return header.metadata.Get("podName") == PodName(traits.data_type.pod) &&
             (traits.interpretation.empty() ||
              LeadingInteger(header.metadata.Get("podExtent")) == traits.data_type.extent) &&
             same_interpretation;
    case PropertyType::Array:
      return ValueArrayReadable(header, traits) && same_interpretation;
    case PropertyType::Scalar:
      break;
  }
  return false;
}

GeomParamSample ReadExpandedGeomParam(const CompoundReader& parent, std::string_view name,
                                      const TypedTraits& traits) {
  const auto index = parent.IndexOf(name);
  if (!index) ThrowNamed(kMissingProperty, name);
  const PropertyHeader& header = parent.Header(*index);
  // Scalar parameters and wide-string traits are refused before anything is read.
  if (header.type == PropertyType::Scalar || traits.data_type.pod == Pod::Wstring) {
    ThrowNamed(kPropertyTypeMismatch, name);
  }

  GeomParamSample out;
  ArraySample stored;
  std::vector<std::uint32_t> indices;
  const PropertyHeader* values_header = &header;
  if (header.type == PropertyType::Compound) {
    const CompoundReader compound = parent.Compound(*index);
    const auto values_index = compound.IndexOf(kIndexedValues);
    if (!values_index) ThrowNamed(kMissingProperty, Inner(name, kIndexedValues));
    values_header = &compound.Header(*values_index);
    indices = ReadIndices(compound, name);
    stored = ReadValueArray(compound, *values_index, traits, Inner(name, kIndexedValues));
  } else {
    stored = ReadValueArray(parent, *index, traits, name);
  }
  // For a compound, the scope and stored type come from the values array's header, not from the
  // compound's.
  out.scope = ParseGeometryScope(values_header->metadata.Get("geoScope"));
  out.stored = values_header->data_type;

  // An indexed parameter without indices holds its values as they are.
  const std::vector<std::uint32_t>* used_indices = indices.empty() ? nullptr : &indices;
  if (traits.data_type.pod == Pod::String) {
    ExpandStrings(stored, used_indices, *parent.State(), out);
  } else {
    ExpandNumeric(stored, traits, used_indices, *parent.State(), out);
  }
  return out;
}

}  // namespace abc
