#pragma once
// The point, strand and groom attributes of one curve node, before merging.

#include "abc_import/attribute_object.h"
#include "groom/vocabulary.h"

namespace abc_import {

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
