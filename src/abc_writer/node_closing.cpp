// Finishing a node on the caller's request: the handle must be of a node of its kind, and the
// top object closes only with the archive.

#include "abc_writer/node_closing.h"

#include "abc_writer_internal/tree_closing.h"

#include <stdexcept>

namespace abc {

using detail::NodeKind;

void Close(PropertyWriter property) {
  detail::RequireKind(property.State(), property.Node(), {NodeKind::Scalar, NodeKind::Array});
  detail::CloseNode(property.State(), property.Node());
}

void Close(CompoundWriter compound) {
  detail::RequireKind(compound.State(), compound.Node(), {NodeKind::Compound});
  detail::CloseNode(compound.State(), compound.Node());
}

void Close(ObjectWriter object) {
  detail::RequireKind(object.State(), object.Node(), {NodeKind::Object});
  if (object.Node() == detail::kTopObject) throw std::runtime_error("The top Alembic object closes with its archive");
  detail::CloseNode(object.State(), object.Node());
}

}  // namespace abc
