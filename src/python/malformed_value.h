#pragma once
// "Malformed groom JSON" for a value of a Python groom that the program's reader refuses in the
// text json.dumps makes of it (a float that is not finite, for one), with where that value is.

#include "conversion/write_groom.h"
#include "groom/groom_error.h"

#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace python {

// A position inside a member's value: array indexes, and the keys of dicts on the way.
using IndexPath = std::vector<std::variant<std::size_t, std::string>>;

struct MalformedValue : groom::GroomError {
  MalformedValue(std::string member, IndexPath index)
      : groom::GroomError(conversion::kMalformedGroomJson, std::move(member)), index(std::move(index)) {}
  IndexPath index;  // inside the value of `member`
};

}  // namespace python
