#pragma once
// Python text to and from the UTF-8 bytes of a groom document's strings.

#include <pybind11/pybind11.h>

#include <string>
#include <string_view>

namespace python {

// Appends the bytes of `text` in a groom: UTF-8. Text with surrogates: where its lone
// surrogates are U+DC80..U+DCFF and stand for bytes that are not UTF-8 (as TextFromBytes gives
// them), those bytes, so that a string read comes back unchanged; otherwise the bytes the
// program's JSON reader stores for json.dumps(text), a surrogate pair combined into one code
// point and a lone low surrogate in its three-byte form. Returns false for a lone high
// surrogate there, which makes that text malformed (nothing of the string is appended then).
// Precondition: `text` is a str; the GIL is held.
bool AppendJsonStringBytes(pybind11::handle text, std::string& out);

// The str of these bytes: UTF-8 decoded, and every byte of what is not UTF-8 (encoded
// surrogates among them) as U+DC80..U+DCFF, as os.fsdecode does, so that AppendJsonStringBytes
// gives the same bytes back. Precondition: the GIL is held.
pybind11::str TextFromBytes(std::string_view bytes);

}  // namespace python
