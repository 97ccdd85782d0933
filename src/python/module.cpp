// The native part of the Python package miravel_groom_io: the conversions on Python objects,
// run by the program's own entry points. The package's Python side gives them their
// signatures and turns a failure into the package's error types.
// Nothing here installs signal handlers: the host interpreter keeps its own. An error inside
// a conversion removes the staged output as it does in the program; a process ended by a
// signal may leave a ".tmp_" file beside the destination.

#include "conversion/destination.h"
#include "conversion/read_groom.h"
#include "conversion/write_groom.h"
#include "fileio/absolute_path.h"
#include "groom_archive/version.h"
#include "python/conversion_failure.h"
#include "python/groom_from_python.h"
#include "python/path_argument.h"
#include "python/python_from_groom.h"
#include "python/type_name.h"

#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>

namespace python {
namespace {

namespace py = pybind11;

// The binding layer keeps its state per process and takes the GIL through the main
// interpreter's thread states, so a call from a sub-interpreter (which reaches the functions
// without loading the module again) would wait for ever: every entry refuses first, and
// raises nothing that needs the binding layer's state.
bool InLoadingInterpreter() { return PyInterpreterState_Get() == PyInterpreterState_Main(); }

constexpr const char* kCannotLoad = "miravel_groom_io cannot be loaded in a sub-interpreter";

void RefuseOtherInterpreters() {
  if (!InLoadingInterpreter()) throw std::runtime_error("miravel_groom_io cannot be used in a sub-interpreter");
}

// `overwrite` as the package passes it: a bool, or a number taken as its truth (numpy's bool,
// 0 and 1); anything else is refused with a short message (the binding layer's own would
// show every argument).
bool OverwriteFlag(py::handle flag) {
  const PyNumberMethods* number = Py_TYPE(flag.ptr())->tp_as_number;
  if (number == nullptr || number->nb_bool == nullptr) {
    throw py::type_error("overwrite must be True or False, not " + TypeName(flag));
  }
  const int truth = PyObject_IsTrue(flag.ptr());
  if (truth < 0) throw py::error_already_set();
  return truth == 1;
}

// The program's order on json.dumps of the groom: json.dumps's own refusals first, then the
// path tests, the text, the export. With `overwrite` the destination test is the staged
// output's: only a directory there is refused.
void Write(py::handle groom, py::handle path, py::handle overwrite_flag) {
  RefuseOtherInterpreters();
  const bool overwrite = OverwriteFlag(overwrite_flag);
  const std::string path_bytes = PathArgumentBytes(path);
  GroomFromPython converter;
  converter.Build(groom);
  py::gil_scoped_release release;
  RunConversion([&] {
    const fileio::Existing existing = overwrite ? fileio::Existing::kReplace : fileio::Existing::kKeep;
    const std::filesystem::path destination = conversion::AdmitDestination(path_bytes, existing);
    conversion::WriteGroom([&] { return converter.Finish(); }, destination, existing);
  });
}

// The archive of `groom` in memory, handed to `then` (without the GIL) for the bytes returned.
template <typename Then>
py::bytes InMemory(py::handle groom, const Then& then) {
  RefuseOtherInterpreters();
  GroomFromPython converter;
  converter.Build(groom);
  std::string bytes;
  {
    py::gil_scoped_release release;
    RunConversion([&] { bytes = then(conversion::WriteGroomBytes([&] { return converter.Finish(); })); });
  }
  return py::bytes(bytes);
}

py::bytes WriteBytes(py::handle groom) {
  return InMemory(groom, [](std::string archive) { return archive; });
}

// The document the program's `read` writes of the archive `write_bytes` gives.
py::bytes DocumentBytes(py::handle groom) {
  return InMemory(groom, [](const std::string& archive) {
    return conversion::ArchiveJsonText(std::as_bytes(std::span(archive)));
  });
}

py::object Read(py::handle path) {
  RefuseOtherInterpreters();
  const std::string path_bytes = PathArgumentBytes(path);
  std::optional<groom::Groom> groom;
  {
    py::gil_scoped_release release;
    RunConversion([&] { groom = conversion::ReadGroom(fileio::MakeAbsolutePath(path_bytes)); });
  }
  return PythonFromGroom(std::move(*groom));
}

// `data` is any bytes-like object; it must not change while the call runs.
py::object ReadBytes(py::handle data) {
  RefuseOtherInterpreters();
  if (!PyObject_CheckBuffer(data.ptr())) throw py::type_error("a bytes-like object is required, not '" + TypeName(data) + "'");
  const py::buffer_info buffer = py::reinterpret_borrow<py::buffer>(data).request();
  if (buffer.ndim != 1 || buffer.strides[0] != buffer.itemsize) throw py::type_error("a contiguous bytes-like object is required");
  const std::span<const std::byte> archive(static_cast<const std::byte*>(buffer.ptr),
                                           static_cast<std::size_t>(buffer.size * buffer.itemsize));
  std::optional<groom::Groom> groom;
  {
    py::gil_scoped_release release;
    RunConversion([&] { groom = conversion::ReadGroomBytes(archive); });
  }
  return PythonFromGroom(std::move(*groom));
}

std::string BannerLine() {
  const std::string_view banner = groom_archive::kVersionBanner;
  return std::string(banner.substr(0, banner.find('\n')));
}

void DefineModule(py::module_& module) {
  module.doc() = "The native conversions of miravel_groom_io; use the package's functions.";
  module.attr("__version__") = MIRAVEL_PACKAGE_VERSION;
  module.attr("banner") = BannerLine();
  RegisterConversionFailure(module);
  module.def("check_interpreter", [] {
    if (!InLoadingInterpreter()) throw py::import_error(kCannotLoad);
  });
  module.def("write", &Write);
  module.def("write_bytes", &WriteBytes);
  module.def("document_bytes", &DocumentBytes);
  module.def("read", &Read);
  module.def("read_bytes", &ReadBytes);
}

PyModuleDef module_definition;

}  // namespace
}  // namespace python

// The module's entry, the one symbol the extension exports. The binding layer keeps its state
// per process and takes the GIL of the main interpreter, which a sub-interpreter does not
// hold, so the module refuses to load there instead of hanging.
extern "C" PYBIND11_EXPORT PyObject* PyInit__native() {
  if (!python::InLoadingInterpreter()) {
    PyErr_SetString(PyExc_ImportError, python::kCannotLoad);
    return nullptr;
  }
  PYBIND11_CHECK_PYTHON_VERSION
  PYBIND11_ENSURE_INTERNALS_READY
  auto module = pybind11::module_::create_extension_module("_native", nullptr, &python::module_definition);
  try {
    python::DefineModule(module);
    return module.ptr();
  }
  PYBIND11_CATCH_INIT_EXCEPTIONS
}
