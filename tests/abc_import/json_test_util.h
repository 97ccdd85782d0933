#pragma once
// The shared helpers for groom values from inline JSON text, under the import tests' names.

#include "support/json_text.h"

namespace abc_import::import_test {

using test_support::CompactText;
using test_support::MemberText;
using test_support::ParseObject;

}  // namespace abc_import::import_test
