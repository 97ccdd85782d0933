#include "abc_import/curve_walk.h"

#include "abc_reader/reader_errors.h"
#include "abc_reader/schema_match.h"
#include "abc_reader/xform_reader.h"

#include <stdexcept>
#include <string>

namespace abc_import {
namespace {

// An object on the walk's path, with the matrix its children inherit. The walk keeps its own
// stack so that a deep hierarchy cannot exhaust the call stack.
struct WalkFrame {
  abc::ObjectReader object;
  Imath::M44d world;
  std::size_t num_children = 0;
  std::size_t next_child = 0;
};

// Visits one object: applies its transform and collects it when it is a curves object.
WalkFrame Visit(const abc::ObjectReader& object, const Imath::M44d& parent, std::vector<CurveNode>& nodes) {
  Imath::M44d world = parent;
  if (abc::IsXformObject(object.Metadata())) {
    const abc::XformSample xform = abc::ReadXformSample(object);
    world = xform.inherits ? xform.matrix * parent : xform.matrix;
  }
  if (abc::IsCurvesObject(object.Metadata())) {
    nodes.push_back(CurveNode{object, abc::CurvesReader(object), world});
  }
  return WalkFrame{object, world, object.NumChildren(), 0};
}

}  // namespace

std::uint64_t MaxWalkVisits(std::size_t file_size) {
  // An object takes well over 16 bytes of the file (its header entry and its groups), so an
  // archive without instancing stays far below this bound; only repeated instancing nears it.
  return file_size / 16;
}

void CollectCurveNodes(const abc::ObjectReader& object, const Imath::M44d& parent, std::vector<CurveNode>& nodes,
                       std::uint64_t max_visits) {
  std::uint64_t visits = 0;
  std::vector<WalkFrame> path;
  auto visit = [&](const abc::ObjectReader& next, const Imath::M44d& matrix) {
    if (++visits > max_visits) abc::ThrowDamaged();
    path.push_back(Visit(next, matrix, nodes));
  };
  visit(object, parent);
  while (!path.empty()) {
    WalkFrame& frame = path.back();
    if (frame.next_child == frame.num_children) {
      path.pop_back();
      continue;
    }
    const abc::ObjectReader child = frame.object.Child(frame.next_child++);
    const Imath::M44d world = frame.world;  // `frame` may move when the path grows
    visit(child, world);
  }
}

}  // namespace abc_import
