/*
 * Imports an archive by first walking its hierarchy for curves objects and their world transforms.
 * Each node is then handled in walk order: its geometry is appended, and its attributes are built
 * and merged. The root members start as the first node's embedded metadata. AssembleGroomDocument
 * then fills the root from the combined geometry and attributes, and FromBytes also widens the
 * made numbers.
 */
#include "abc_import/import_groom.h"

#include "abc_import/curve_geometry.h"
#include "abc_import/curve_walk.h"
#include "abc_import/document_assembly.h"
#include "abc_import/embedded_metadata.h"
#include "abc_import/node_attributes.h"
#include "abc_import/node_merge.h"
#include "abc_reader/archive_reader.h"
#include "groom/widening.h"

#include <stdexcept>
#include <utility>
#include <vector>

namespace abc_import {

groom::Groom ImportAlembicGroomInPlace(std::span<const std::byte> bytes) {
  const abc::ArchiveReader archive(bytes);
  std::vector<CurveNode> nodes;
  // The walk starts from an identity parent matrix, and its visit bound grows with the archive's
  // size.
  CollectCurveNodes(archive.Top(), Imath::M44d(), nodes, MaxWalkVisits(bytes.size()));
  if (nodes.empty()) throw std::runtime_error("Alembic contains no curves");

  groom::Groom groom;
  CurveGeometry geometry;
  MergedAttributes merged;
  bool first_node = true;
  for (const CurveNode& node : nodes) {
    const NodeCounts node_counts = AppendCurveGeometry(node, geometry);
    NodeAttributeSet attributes = BuildNodeAttributes(node.curves, node_counts);
    // Only the first node's user properties are searched for embedded metadata; later nodes'
    // metadata is not read.
    if (first_node) groom.members = ReadEmbeddedMetadata(node.curves.UserProperties());
    MergeNodeAttributes(std::move(attributes), merged, first_node);
    first_node = false;
  }

  AssembleGroomDocument(groom, std::move(geometry), std::move(merged.objects), nodes.size());
  return groom;
}

groom::Groom ImportAlembicGroomFromBytes(std::span<const std::byte> bytes) {
  groom::Groom groom = ImportAlembicGroomInPlace(bytes);
  groom::WidenMadeNumbers(groom.members);
  return groom;
}

}  // namespace abc_import
