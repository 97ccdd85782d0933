#include "abc_writer_internal/version_text.h"

namespace abc::detail {

// Joins the prefix, the version cut to fit, the suffix when there is room, and ')', then pads with
// spaces to exactly kVersionTextSize bytes.
std::string VersionText(std::string_view version) {
  constexpr std::string_view kPrefix = "Alembic 1.8.9 (MiravelGroomIO v";
  constexpr std::string_view kWriter = " writer";
  std::string text(kPrefix);
  text += version.substr(0, kVersionTextSize - kPrefix.size() - 1);
  if (text.size() + kWriter.size() < kVersionTextSize) text += kWriter;
  text += ')';
  text.resize(kVersionTextSize, ' ');
  return text;
}

}  // namespace abc::detail
