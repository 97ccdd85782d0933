#pragma once
// A Python groom (json.load's dict, with numpy arrays allowed for arrays of numbers) becomes
// the groom document the program's JSON reader makes from json.dumps of it. A numpy array of
// one or two dimensions in a bulk member (positions, counts, an attribute's values) is not
// copied: it stays a number block that stands for the array.

#include "groom/number_block.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <rapidjson/document.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace python {

// In two steps: Build walks the Python objects with the GIL held and leaves each numpy array
// as a block or as a place to fill; FillArrays fills those places from the arrays' buffers and
// checks the blocks, and needs no GIL. The object keeps the arrays alive, so it must be
// destroyed with the GIL held.
class DocumentFromPython {
 public:
  explicit DocumentFromPython(groom::JsonDocument& document) : document_(document) {}

  // Raises what json.dumps raises: TypeError for a value without a JSON form (or a key that is
  // none of str, int, float, bool, None), ValueError for a container that holds itself.
  // Precondition: the GIL is held; Build is called once.
  void Build(pybind11::handle groom);

  // Precondition: Build has returned; nothing changes the arrays meanwhile.
  void FillArrays();

  // True when the reader would have refused the text json.dumps makes: the root is not a
  // dict, a float is not finite, a string holds a lone high surrogate, the nesting is deeper
  // than the reader allows, or an int is too large for the reader's conversion.
  // Precondition: FillArrays has returned.
  bool Malformed() const { return malformed_; }

  // The blocks that stand for bulk arrays of the document; each has one or two dimensions.
  const groom::NumberBlocks& Blocks() const { return blocks_; }

 private:
  struct PendingArray {
    // Stays in place: an array is reserved whole, an object gets all its members before any
    // of its values is converted.
    groom::JsonValue* target;
    groom::NumberBlock block;
  };

  // Where a value sits: at the root, as a root member that holds a bulk array or a collection
  // of them, or elsewhere.
  enum class Place { Root, Bulk, Collection, Other };
  // The place of a member named `name` of a dict at `place`.
  static Place PlaceOfMember(Place place, std::string_view name);

  void Convert(pybind11::handle object, groom::JsonValue& target, std::size_t depth, Place place);
  void ConvertDict(pybind11::handle dict, groom::JsonValue& target, std::size_t depth, Place place);
  void ConvertSequence(pybind11::handle sequence, groom::JsonValue& target, std::size_t depth);
  void ConvertInt(pybind11::handle number, groom::JsonValue& target);
  void ConvertString(pybind11::handle text, groom::JsonValue& target);
  void ConvertKey(pybind11::handle key, groom::JsonValue& target);
  void PlanNumpyArray(pybind11::handle array, groom::JsonValue& target, std::size_t depth, Place place);
  // Enters a container at `depth` on the current path. Returns false (the text is malformed)
  // when that is deeper than the reader allows; raises ValueError when it is already on it.
  bool Enter(pybind11::handle container, std::size_t depth);

  groom::JsonDocument& document_;
  std::vector<PendingArray> pending_;
  groom::NumberBlocks blocks_;
  std::vector<pybind11::array> owners_;  // the arrays behind pending_ and blocks_
  std::vector<PyObject*> path_;  // the containers being converted, outermost first
  bool malformed_ = false;
};

}  // namespace python
