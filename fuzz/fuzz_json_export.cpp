// JSON text -> the `write` conversion as the driver runs it: the text goes into a file, which
// LoadGroomJson admits and parses and WriteGroom validates and writes as an archive through
// a staged output beside the destination. The archive is removed again after each input.
#include "conversion/write_groom.h"

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// A folder of this process's own in the system's temporary folder (TMPDIR), removed at exit.
class RunFolder {
 public:
  RunFolder()
      : path_(std::filesystem::temp_directory_path() / ("miravel_fuzz_json_export_" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(path_);
  }
  ~RunFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

const RunFolder folder;

// The fuzzer cannot go on without its input file, so a failed write ends the run.
void WriteInput(const std::filesystem::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out.flush()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path input = folder.Path() / "input.json";
  const std::filesystem::path output = folder.Path() / "output.abc";
  WriteInput(input, data, size);
  try {
    conversion::WriteGroom([&] { return conversion::LoadGroomJson(input); }, output);
  } catch (const std::exception&) {
    // Refusals are expected; crashes, leaks and undefined behaviour are the findings.
  }
  std::error_code ignored;
  std::filesystem::remove(output, ignored);
  return 0;
}
