#pragma once
// The text of a column's numbers, "n,n,..." or "[n,...],[n,...],..." without the brackets
// around the whole: RapidJSON's integer formatting and its double text from WriteDoubleText.

#include "json/json_text.h"

#include <functional>
#include <string_view>

namespace json {

// Hands the text of `column` to `sink` in order, piece by piece. A column of more numbers than
// threads.chunk_numbers is formatted (its made doubles made) on up to threads.count threads,
// the same text either way. Returns false at a double that is not finite, having handed on the
// text before it, the separators before it included, as the writer does.
bool WriteColumnText(const groom::Column& column, const FormatThreads& threads,
                     const std::function<void(std::string_view)>& sink);

// True when every double of the column is finite; made doubles are made as WriteColumnText
// makes them, on up to threads.count threads.
bool HasOnlyFiniteNumbers(const groom::Column& column, const FormatThreads& threads);

}  // namespace json
