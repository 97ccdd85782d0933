#pragma once
// A large groom shared by the writer's and the conversion's tests.

#include "groom/groom.h"

#include <utility>
#include <vector>

namespace json_test {

// A groom whose text spans several output chunks, with every kind of value: positions as a
// column of doubles, widths as plain integers and doubles, and other plain values. Its
// doubles have short decimal forms, so they also read back exactly.
inline groom::Groom LargeGroom() {
  using groom::Value;
  std::vector<double> positions;
  groom::Array widths;
  for (int i = 0; i < 200000; ++i) {
    positions.insert(positions.end(), {i * 0.25, static_cast<double>(-i), 1.5e-7});
    widths.push_back(groom::NumberValue(i % 2 ? groom::IntNumber(i) : groom::DoubleNumber(i * 0.5)));
  }
  groom::Groom groom;
  groom.members.push_back({"format", groom::StringValue("MiravelGroom")});
  groom.members.push_back({"version", groom::NumberValue(groom::IntNumber(2))});
  groom.members.push_back({"positions", Value{groom::DoubleColumn(std::move(positions), 3)}});
  groom.members.push_back({"a", Value{groom::Object{{"b", Value{groom::Array{Value{true}, Value{false}, Value{},
                                                                             groom::StringValue("s\n")}}}}}});
  groom.members.push_back({"point_attributes", Value{groom::Object{{"groom_width", Value{std::move(widths)}}}}});
  return groom;
}

}  // namespace json_test
