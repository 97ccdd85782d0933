#include "abc/curves_reader.h"

#include "abc/reader_errors.h"

namespace abc {

CurvesReader::CurvesReader(const ObjectReader&) { ThrowNamed(kMissingProperty, ".geom"); }
TopologyVariance CurvesReader::Variance() const { return TopologyVariance::Constant; }
bool CurvesReader::HasPositionsAndCounts() const { return false; }
std::size_t CurvesReader::NumPositions() const { return 0; }
CurvesSampleData CurvesReader::ReadSample() const { return {}; }
GeomParamSample CurvesReader::ReadWidths() const { return {}; }
CompoundReader CurvesReader::ArbGeomParams() const { return {}; }
CompoundReader CurvesReader::UserProperties() const { return {}; }

}  // namespace abc
