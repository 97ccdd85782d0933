#include "python/utf8_text.h"

#include <cstdint>

namespace python {
namespace {

bool IsHighSurrogate(std::uint32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(std::uint32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void AppendCodePoint(std::uint32_t c, std::string& out) {
  const auto put = [&](std::uint32_t byte) { out.push_back(static_cast<char>(byte)); };
  if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | (c >> 6));
    put(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    put(0xE0 | (c >> 12));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  } else {
    put(0xF0 | (c >> 18));
    put(0x80 | ((c >> 12) & 0x3F));
    put(0x80 | ((c >> 6) & 0x3F));
    put(0x80 | (c & 0x3F));
  }
}

// Text holding surrogates, which strict UTF-8 refuses: json.dumps writes each as a \u escape,
// and the reader pairs them or keeps a lone low one.
bool AppendWithSurrogates(PyObject* text, std::string& out) {
  const Py_ssize_t length = PyUnicode_GET_LENGTH(text);
  const std::size_t start = out.size();
  for (Py_ssize_t i = 0; i < length; ++i) {
    std::uint32_t c = PyUnicode_READ_CHAR(text, i);
    if (IsHighSurrogate(c)) {
      const std::uint32_t next = i + 1 < length ? PyUnicode_READ_CHAR(text, i + 1) : 0;
      if (!IsLowSurrogate(next)) {
        out.resize(start);
        return false;
      }
      c = 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00);
      ++i;
    }
    AppendCodePoint(c, out);
  }
  return true;
}


// The bytes os.fsencode gives when they decode back to `text` as TextFromBytes decodes: the
// text of a string whose bytes were not UTF-8, U+DC80..U+DCFF standing for those bytes.
bool AppendEscapedBytes(pybind11::handle text, std::string& out) {
  PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
  if (encoded == nullptr) {
    PyErr_Clear();
    return false;
  }
  const auto bytes = pybind11::reinterpret_steal<pybind11::bytes>(encoded);
  const std::string_view view(PyBytes_AS_STRING(encoded), static_cast<std::size_t>(PyBytes_GET_SIZE(encoded)));
  if (!TextFromBytes(view).equal(text)) return false;
  out.append(view);
  return true;
}

}  // namespace

bool AppendJsonStringBytes(pybind11::handle text, std::string& out) {
  Py_ssize_t size = 0;
  if (const char* utf8 = PyUnicode_AsUTF8AndSize(text.ptr(), &size)) {
    out.append(utf8, static_cast<std::size_t>(size));
    return true;
  }
  PyErr_Clear();  // the text holds surrogates
  return AppendEscapedBytes(text, out) || AppendWithSurrogates(text.ptr(), out);
}

pybind11::str TextFromBytes(std::string_view bytes) {
  // Python's UTF-8 refuses encoded surrogates too, so every byte string comes back unchanged.
  PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape");
  if (text == nullptr) throw pybind11::error_already_set();
  return pybind11::reinterpret_steal<pybind11::str>(text);
}

}  // namespace python
