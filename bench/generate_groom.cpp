// Writes a deterministic, production-like groom document: S strands of P points with
// coordinates and widths at 7 to 8 significant digits, per-point widths, per-strand ids,
// guide flags, root uvs and closest guides, and the identification groom attributes.
//
// Usage: bench_generate_groom STRANDS POINTS_PER_STRAND OUTPUT.json

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

// Small fixed-seed generator so every run writes the same bytes.
struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  double Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    // Three xorshift steps, then the top 53 bits of the state divided by 2^53, giving a value in
    // [0, 1).
    return static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Roots fall with x and y in [-20, 20) and z in [150, 160). Point p sits 0.35 * p below its root,
// with x and y jittered by up to a tenth of that. At p = 0 the jitter is zero, but both draws
// still happen, so the sequence of draws never depends on the values.
void WritePositions(std::FILE* out, Random& random, long strands, long points) {
  std::fputs("\"positions\":[", out);
  for (long s = 0; s < strands; ++s) {
    const double root_x = random.Next() * 40.0 - 20.0;
    const double root_y = random.Next() * 40.0 - 20.0;
    const double root_z = random.Next() * 10.0 + 150.0;
    for (long p = 0; p < points; ++p) {
      const double t = static_cast<double>(p) * 0.35;
      // (s | p) is zero only for the first point of the first strand, so a comma comes before
      // every later element.
      std::fprintf(out, "%s[%.8g,%.8g,%.7g]", (s | p) ? "," : "", root_x + t * random.Next() * 0.1,
                   root_y + t * random.Next() * 0.1, root_z - t);
    }
  }
  std::fputs("],", out);
}

void WriteCounts(std::FILE* out, long strands, long points) {
  std::fputs("\"counts\":[", out);
  for (long s = 0; s < strands; ++s) std::fprintf(out, "%s%ld", s ? "," : "", points);
  std::fputs("],", out);
}

void WritePointAttributes(std::FILE* out, Random& random, long strands, long points) {
  std::fputs("\"point_attributes\":{\"groom_width\":[", out);
  for (long i = 0; i < strands * points; ++i) {
    std::fprintf(out, "%s%.7g", i ? "," : "", 0.01 + random.Next() * 0.05);
  }
  std::fputs("]},", out);
}

void WriteStrandAttributes(std::FILE* out, Random& random, long strands) {
  std::fputs("\"strand_attributes\":{\"groom_id\":[", out);
  for (long s = 0; s < strands; ++s) std::fprintf(out, "%s%ld", s ? "," : "", s);
  std::fputs("],\"groom_guide\":[", out);
  // Every hundredth strand, starting with strand 0, is flagged as a guide.
  for (long s = 0; s < strands; ++s) std::fprintf(out, "%s%d", s ? "," : "", s % 100 == 0 ? 1 : 0);
  std::fputs("],\"groom_root_uv\":[", out);
  for (long s = 0; s < strands; ++s) {
    std::fprintf(out, "%s[%.7g,%.7g]", s ? "," : "", random.Next(), random.Next());
  }
  std::fputs("],\"groom_closest_guides\":[", out);
  // The modulo keeps each of the three entries below guides. For 250 strands, guides is 3 and
  // strand 120 gets [1,2,0].
  const long guides = strands / 100 + 1;
  for (long s = 0; s < strands; ++s) {
    std::fprintf(out, "%s[%ld,%ld,%ld]", s ? "," : "", (s / 100) % guides, (s / 100 + 1) % guides,
                 (s / 100 + 2) % guides);
  }
  std::fputs("]},", out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s STRANDS POINTS_PER_STRAND OUTPUT.json\n", argv[0]);
    return 2;
  }
  // Non-numeric text parses as 0 and is rejected below along with the other bad counts.
  const long strands = std::strtol(argv[1], nullptr, 10);
  const long points = std::strtol(argv[2], nullptr, 10);
  // The output is opened, and so created or truncated, before the counts are checked.
  File out(std::fopen(argv[3], "wb"));
  if (strands < 1 || points < 2 || !out) {
    std::fprintf(stderr, "bad arguments\n");
    return 2;
  }
  std::setvbuf(out.get(), nullptr, _IOFBF, 1 << 20);
  Random random;
  std::fprintf(out.get(),
               "{\"format\":\"MiravelGroom\",\"version\":2,\"coordinates\":\"UE_ASSET_Z_UP_LEFT_HANDED_CM\","
               "\"strand_count\":%ld,\"point_count\":%ld,",
               strands, strands * points);
  // This call order fixes both the key order of the document and the order of random draws;
  // swapping calls changes the bytes written.
  WritePositions(out.get(), random, strands, points);
  WriteCounts(out.get(), strands, points);
  WritePointAttributes(out.get(), random, strands, points);
  WriteStrandAttributes(out.get(), random, strands);
  std::fputs("\"groom_attributes\":{\"groom_tool\":[\"Benchmark Groom Generator 1.0\"],"
             "\"groom_version_major\":[1],\"groom_version_minor\":[5]}}",
             out.get());
  // The exit status is 1 when any write to the stream has failed so far.
  return std::ferror(out.get()) ? 1 : 0;
}
