// The Python module: `write` and `read` run the program's own pipelines on Python objects.
// Nothing here installs signal handlers: the host interpreter keeps its own. An error inside
// a conversion removes the staged output as it does in the program; a process ended by a
// signal may leave a ".tmp_" file beside the destination.

#include "conversion/read_groom.h"
#include "conversion/write_groom.h"
#include "fileio/absolute_path.h"
#include "fileio/conversion_paths.h"
#include "groom_archive/version.h"
#include "python/groom_from_python.h"
#include "python/path_argument.h"
#include "python/python_from_groom.h"

#include <pybind11/pybind11.h>

#include <exception>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>

namespace python {
namespace {

namespace py = pybind11;

// A pipeline's failure, raised in Python as miravel_groom_io.Error with the same message.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Runs a step of the pipelines; its failures become ConversionError, except running out of
// memory, which stays std::bad_alloc (MemoryError in Python).
template <typename Step>
void RunPipelineStep(const Step& step) {
  try {
    step();
  } catch (const std::bad_alloc&) {
    throw;
  } catch (const std::exception& error) {
    throw ConversionError(error.what());
  }
}

// The program's order on json.dumps of the groom: json.dumps's own refusals first, then the
// path tests, the text, the export.
void Write(py::handle groom, py::handle path) {
  const std::string path_bytes = PathArgumentBytes(path);
  GroomFromPython converter;
  converter.Build(groom);
  py::gil_scoped_release release;
  RunPipelineStep([&] {
    const std::filesystem::path destination = fileio::MakeAbsolutePath(path_bytes);
    fileio::CheckDestinationIsFree(destination);
    conversion::WriteGroom([&] { return converter.Finish(); }, destination);
  });
}

py::object Read(py::handle path) {
  const std::string path_bytes = PathArgumentBytes(path);
  std::optional<groom::Groom> groom;
  {
    py::gil_scoped_release release;
    RunPipelineStep([&] { groom = conversion::ReadGroom(fileio::MakeAbsolutePath(path_bytes)); });
  }
  return PythonFromGroom(std::move(*groom));
}

std::string BannerLine() {
  const std::string_view banner = groom_archive::kVersionBanner;
  return std::string(banner.substr(0, banner.find('\n')));
}

}  // namespace
}  // namespace python

PYBIND11_MODULE(miravel_groom_io, module) {
  namespace py = pybind11;
  module.doc() = "Hair and fur grooms between groom documents (dicts, numpy arrays) and Alembic archives.";
  module.attr("__version__") = MIRAVEL_PACKAGE_VERSION;
  module.attr("banner") = python::BannerLine();
  py::register_exception<python::ConversionError>(module, "Error", PyExc_Exception);
  module.def("write", &python::Write, py::arg("groom"), py::arg("path"),
             R"(Writes the groom document `groom` as an Alembic archive at `path`.

`groom` is a dict shaped like a groom JSON document (what json.load gives); any array of
numbers may be a numpy array of a numeric dtype instead. The destination must not exist.
The archive is that of `miravel_groom_io write` for json.dumps(groom). Raises
miravel_groom_io.Error with the program's message, TypeError or ValueError for what
json.dumps refuses, MemoryError when memory runs out.)");
  module.def("read", &python::Read, py::arg("path"),
             R"(Reads the Alembic archive at `path` as a groom document.

Returns what json.loads gives for the output of `miravel_groom_io read`, except that
"positions" is a float64 array of shape (N, 3), "counts" an int64 array, and every attribute
whose values are all integers or all floats (or tuples of them) an int64 or float64 array,
two-dimensional for tuples. Raises miravel_groom_io.Error with the program's message.)");
}
