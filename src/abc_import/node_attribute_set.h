#pragma once
// The point, strand and groom attributes of one curve node, before merging.

#include "groom/indexed_object.h"
#include "groom/vocabulary.h"

#include <cstddef>

namespace abc_import {

using groom::IndexedObject;

// The element counts of one node's own positions and vertex counts.
struct NodeCounts {
  std::size_t points = 0;
  std::size_t strands = 0;
};

struct NodeAttributeSet {
  IndexedObject point;
  IndexedObject strand;
  IndexedObject groom;
};

inline IndexedObject& DomainObject(NodeAttributeSet& set, groom::AttributeDomain domain) {
  switch (domain) {
    case groom::AttributeDomain::Point: return set.point;
    case groom::AttributeDomain::Strand: return set.strand;
    case groom::AttributeDomain::Groom: break;
  }
  return set.groom;
}

}  // namespace abc_import
