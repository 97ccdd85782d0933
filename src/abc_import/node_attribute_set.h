#pragma once
// The point, strand and groom attributes of one curve node, before merging.

#include "abc_import/attribute_object.h"
#include "groom/vocabulary.h"

#include <cstddef>

namespace abc_import {

// The element counts of one node's own positions and vertex counts.
struct NodeCounts {
  std::size_t points = 0;
  std::size_t strands = 0;
};

struct NodeAttributeSet {
  AttributeObject point;
  AttributeObject strand;
  AttributeObject groom;
};

inline AttributeObject& DomainObject(NodeAttributeSet& set, groom::AttributeDomain domain) {
  switch (domain) {
    case groom::AttributeDomain::Point: return set.point;
    case groom::AttributeDomain::Strand: return set.strand;
    case groom::AttributeDomain::Groom: break;
  }
  return set.groom;
}

}  // namespace abc_import
