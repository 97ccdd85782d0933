#pragma once
// A Python groom (json.load's dict, with numpy arrays allowed for arrays of numbers) becomes
// the groom the program's JSON reader makes of json.dumps of it. A numpy array of one or two
// dimensions in a bulk member (positions, counts, an attribute's values) is not copied: it
// becomes a column that reads the array's buffer in place.

#include "groom/groom.h"
#include "python/malformed_value.h"

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <string>

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace python {

// In two steps: Build walks the Python objects with the GIL held; Finish checks the columns'
// numbers and hands the groom over, and needs no GIL. The object keeps the arrays behind the
// columns alive, so it must outlive the groom's use and be destroyed with the GIL held.
class GroomFromPython {
 public:
  // Raises what json.dumps raises: TypeError for a value without a JSON form (or a key that is
  // none of str, int, float, bool, None), ValueError for a container that holds itself.
  // Precondition: the GIL is held; Build is called once.
  void Build(pybind11::handle groom);

  // The groom, or nullopt when the reader would have refused the text json.dumps makes: the
  // root is not a dict, a float is not finite, a string holds a lone high surrogate, the
  // nesting is deeper than the reader allows, or an int is too large for the reader. Where
  // such a value lies inside a member, throws MalformedValue naming it instead.
  // Precondition: Build has returned; nothing changes the arrays meanwhile; called once.
  std::optional<groom::Groom> Finish();

 private:
  // Where a value sits: at the root; as a bulk array, which a numpy array may stand for as a
  // column; as an attribute collection; or elsewhere, as the groom's rule of root member roles
  // (groom::RoleOfRootMember) decides. On top of that rule, a strand attribute whose name the
  // point collection holds too is not written as such but carried as JSON text in the archive,
  // so its numbers must take the form text gives them: it is Other, which is why the strand
  // collection is a place of its own.
  enum class Place { Root, Bulk, Collection, StrandCollection, Other };
  Place PlaceOfMember(Place place, std::string_view name) const;
  // The names of the root's point collection, when it is a dict.
  void NotePointAttributeNames(pybind11::handle root);

  groom::Value Convert(pybind11::handle object, std::size_t depth, Place place);
  groom::Value ConvertDict(pybind11::handle dict, std::size_t depth, Place place);
  groom::Value ConvertSequence(pybind11::handle sequence, std::size_t depth);
  groom::Value ConvertInt(pybind11::handle number);
  groom::Value ConvertFloat(double value);
  std::string ConvertString(pybind11::handle text);
  std::string ConvertKey(pybind11::handle key);
  groom::Value ConvertNumpyArray(pybind11::handle array, std::size_t depth, Place place);
  // numpy scalars, and objects with the buffer or array interface, as numpy reads them.
  std::optional<groom::Value> ConvertNumpyLike(pybind11::handle object, std::size_t depth, Place place);
  // Enters a container at `depth` on the current path. Returns false (the text is malformed)
  // when that is deeper than the reader allows; raises ValueError when it is already on it.
  bool Enter(pybind11::handle container, std::size_t depth);
  // Notes that the text is malformed at the current position (`inner` further inside).
  void MarkMalformed(const IndexPath& inner = {});
  // Checks the columns' numbers and takes their read-back form; notes the first one refused.
  void TakeReadBackColumns(groom::Object& root);

  groom::Value root_;
  std::vector<pybind11::array> owners_;  // the arrays the columns read
  std::vector<PyObject*> path_;          // the containers being converted, outermost first
  std::vector<std::string> point_attribute_names_;
  bool malformed_ = false;
  // The member being converted (a root member, or an attribute inside a collection) and the
  // position inside its value; the first malformed value's place.
  std::optional<std::string> member_;
  IndexPath index_;
  std::optional<MalformedValue> first_malformed_;
};

}  // namespace python
