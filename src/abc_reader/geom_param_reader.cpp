/*
 * Reads sample 0 of a geometry parameter and resolves its indices. ReadExpandedGeomParam uses the
 * header to decide between a plain array and an indexed compound. It reads the value array, and
 * for a compound its ".indices", through ReadFirstArray. It then passes the values to
 * ExpandNumeric or ExpandStrings, which charge the archive's work budget and throw the damaged
 * archive error for any index beyond the stored elements. GeomParamMatches only tests a header
 * against traits and reads nothing.
 */
#include "abc_reader/geom_param_reader.h"

#include "abc_reader/reader_errors.h"
#include "abc_reader/typed_property_reader.h"
#include "abc_reader_internal/archive_reader_state.h"

#include <climits>
#include <cstring>
#include <string>

namespace abc {

// Skips leading blanks (space, and tab through carriage return), takes one optional sign, then
// reads digits up to the first non-digit. For example " -12px" gives -12, and "" or "x" gives 0.
// Once the value reaches LLONG_MAX / 10, further digits are dropped, so the multiplication never
// overflows.
long long LeadingInteger(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  long long value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    if (value < LLONG_MAX / 10) value = value * 10 + (text[at] - '0');
  }
  return negative ? -value : value;
}

namespace {

// Bytes charged per expanded string beyond its characters.
constexpr std::uint64_t kStringOverhead = sizeof(std::string);

// Builds the label used in messages for a property inside the compound, e.g. Inner("uv", ".vals")
// gives "uv/.vals".
std::string Inner(std::string_view name, std::string_view child) {
  std::string path(name);
  path += '/';
  path += child;
  return path;
}

// Sample 0 of the value array `name` of `parent`, opened under `traits`.
ArraySample ReadValueArray(const CompoundReader& parent, std::string_view name, const TypedTraits& traits,
                           std::string_view label) {
  auto sample = ReadFirstArray(parent, name, ArrayShape(traits), label);
  if (!sample) ThrowMissingProperty(label);
  return std::move(*sample);
}

// The indices as uint32 values: the first element count of the stored components, whatever
// the stored extent.
std::vector<std::uint32_t> ReadIndices(const CompoundReader& compound, std::string_view name) {
  const ArraySample sample = ReadValueArray(compound, kIndexedIndices, kUint32Traits, Inner(name, kIndexedIndices));
  std::vector<std::uint32_t> indices(sample.num_elements);
  if (!indices.empty()) std::memcpy(indices.data(), sample.bytes.data(), indices.size() * sizeof(std::uint32_t));
  return indices;
}

// Element j of the typed view is the j-th run of extent(traits) components of the stored
// flat buffer; there are as many elements as stored elements.
void ExpandNumeric(const ArraySample& stored, const TypedTraits& traits, const std::vector<std::uint32_t>* indices,
                   detail::ArchiveState& state, GeomParamSample& out) {
  // Bytes of one element, e.g. float32 with extent 2 gives 4 × 2 = 8.
  const std::size_t element_bytes = PodSize(traits.data_type.pod) * traits.data_type.extent;
  out.element_count = indices ? indices->size() : stored.num_elements;
  // The charge covers every element, indexed or not, and is made before anything is copied or
  // resized, so an over-budget parameter throws kWorkLimitExceeded first.
  state.Charge(std::uint64_t{out.element_count} * element_bytes);
  if (!indices) {
    out.stored_values = stored.bytes.first(out.element_count * element_bytes);
    return;
  }
  out.indexed = true;
  out.expanded_values.resize(out.element_count * element_bytes);
  for (std::size_t i = 0; i < indices->size(); ++i) {
    const std::uint32_t index = (*indices)[i];
    // Each index is checked against the stored element count. With 3 stored elements, indices {2,
    // 0, 2} copy elements 2, 0 and 2, while an index of 3 throws.
    if (index >= stored.num_elements) ThrowDamaged();
    std::memcpy(out.expanded_values.data() + i * element_bytes, stored.bytes.data() + std::size_t{index} * element_bytes,
                element_bytes);
  }
}

void ExpandStrings(ArraySample& stored, const std::vector<std::uint32_t>* indices, detail::ArchiveState& state,
                   GeomParamSample& out) {
  out.element_count = indices ? indices->size() : stored.num_elements;
  if (!indices) {
    stored.strings.resize(out.element_count);
    out.strings = std::move(stored.strings);
    return;
  }
  // All indices are validated and their total size is charged before any string is copied. For
  // example, indices {0, 0} over a 2-character string charge 2 × (2 + kStringOverhead).
  std::uint64_t bytes = 0;
  for (const std::uint32_t index : *indices) {
    if (index >= stored.num_elements) ThrowDamaged();
    bytes += stored.strings[index].size() + kStringOverhead;
  }
  state.Charge(bytes);
  out.strings.reserve(indices->size());
  for (const std::uint32_t index : *indices) out.strings.push_back(stored.strings[index]);
}

}  // namespace

bool GeomParamMatches(const PropertyHeader& header, const TypedTraits& traits) {
  const bool same_interpretation = header.metadata.Get("interpretation") == traits.interpretation;
  switch (header.type) {
    case PropertyType::Compound:
      // A compound is judged only by the metadata on the compound's own header; its ".vals" header
      // is not looked at here.
      return header.metadata.Get("podName") == PodName(traits.data_type.pod) &&
             (traits.interpretation.empty() ||
              LeadingInteger(header.metadata.Get("podExtent")) == traits.data_type.extent) &&
             same_interpretation;
    case PropertyType::Array:
      return Opens(header, ArrayShape(traits)) && same_interpretation;
    case PropertyType::Scalar:
      break;
  }
  return false;
}

GeomParamSample ReadExpandedGeomParam(const CompoundReader& parent, std::string_view name,
                                      const TypedTraits& traits) {
  const PropertyHeader* header = parent.Find(name);
  if (header == nullptr) ThrowMissingProperty(name);
  // A scalar property, or traits asking for wide strings, can never be read as a geometry
  // parameter and is reported as a type mismatch.
  if (header->type == PropertyType::Scalar || traits.data_type.pod == Pod::Wstring) {
    ThrowPropertyTypeMismatch(name);
  }

  GeomParamSample out;
  ArraySample stored;
  std::vector<std::uint32_t> indices;
  if (header->type == PropertyType::Compound) {
    const CompoundReader compound = parent.Compound(name);
    const std::string values_label = Inner(name, kIndexedValues);
    // The values are checked for presence before the indices are read, so a compound lacking both
    // reports its ".vals" as missing.
    if (!compound.Find(kIndexedValues)) ThrowMissingProperty(values_label);
    // A missing ".indices" array throws kMissingProperty; only a present one with zero elements
    // leaves `indices` empty.
    indices = ReadIndices(compound, name);
    stored = ReadValueArray(compound, kIndexedValues, traits, values_label);
    // The scope of an indexed parameter comes from its ".vals" header, not from the compound.
    out.scope = ParseGeometryScope(compound.Find(kIndexedValues)->metadata.Get("geoScope"));
  } else {
    stored = ReadValueArray(parent, name, traits, name);
    out.scope = ParseGeometryScope(header->metadata.Get("geoScope"));
  }
  // The stored data type is kept as it is. Its extent may differ from the traits' when the traits
  // have no interpretation.
  out.stored = stored.data_type;

  // An indexed parameter without indices holds its values as they are.
  const std::vector<std::uint32_t>* used_indices = indices.empty() ? nullptr : &indices;
  if (traits.data_type.pod == Pod::String) {
    ExpandStrings(stored, used_indices, detail::StateAccess::Of(parent), out);
  } else {
    ExpandNumeric(stored, traits, used_indices, detail::StateAccess::Of(parent), out);
  }
  return out;
}

}  // namespace abc
