/*
 * Recognises curves and transform objects from their metadata: an object matches when either
 * "schemaObjTitle" or "schema" equals the title exactly.
 */
#include "abc_reader/schema_match.h"

namespace abc {

namespace {

bool MatchesObjectTitle(const MetaData& metadata, std::string_view title) {
  return metadata.Get("schemaObjTitle") == title || metadata.Get("schema") == title;
}

}  // namespace

bool IsCurvesObject(const MetaData& metadata) { return MatchesObjectTitle(metadata, kCurvesObjectTitle); }

bool IsXformObject(const MetaData& metadata) { return MatchesObjectTitle(metadata, kXformObjectTitle); }

}  // namespace abc
