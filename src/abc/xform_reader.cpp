/*
 * Whatever object it is given, this throws the missing-property error for .xform.
 */
#include "abc/xform_reader.h"

#include "abc/reader_errors.h"

namespace abc {

XformSample ReadXformSample(const ObjectReader&) { ThrowNamed(kMissingProperty, ".xform"); }

}  // namespace abc
