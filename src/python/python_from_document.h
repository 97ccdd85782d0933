#pragma once
// A groom document that `read` produced becomes the Python objects json.loads gives for its
// JSON text, with its numeric arrays as numpy arrays.

#include "groom/json_types.h"
#include "python/numeric_arrays.h"

#include <pybind11/pybind11.h>

#include <vector>

namespace python {

// In two steps: Build makes the Python objects with the GIL held, the numpy arrays among them
// allocated but not yet filled; FillArrays fills them from the document without the GIL.
class PythonFromDocument {
 public:
  // Precondition: `numeric` is FindNumericArrays of the document given to Build.
  explicit PythonFromDocument(const NumericArrays& numeric) : numeric_(numeric) {}

  // Precondition: the GIL is held; the document stays unchanged until FillArrays returns.
  pybind11::object Build(const groom::JsonValue& root);

  // Precondition: Build has returned and its result is alive.
  void FillArrays() const;

 private:
  struct PendingFill {
    const groom::JsonValue* source;
    NumericShape shape;
    void* data;  // the numpy array's buffer: std::int64_t or double by shape.kind
  };

  pybind11::object Convert(const groom::JsonValue& value);
  pybind11::object NumpyArray(const groom::JsonValue& value, const NumericShape& shape);

  const NumericArrays& numeric_;
  std::vector<PendingFill> pending_;
};

}  // namespace python
