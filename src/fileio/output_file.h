#pragma once
// A new output file written through a large buffer. It is created exclusively, so an object
// already at the path (a file, or a link planted there) is never opened or followed.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <streambuf>
#include <vector>

namespace fileio {

class OutputFileBuffer final : public std::streambuf {
 public:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

  // Precondition: none. Creates `path` (O_CREAT | O_EXCL, mode 0666 before the umask); returns
  // nullptr when anything is already there or the file cannot be created.
  static std::unique_ptr<OutputFileBuffer> CreateExclusive(const std::filesystem::path& path);

  OutputFileBuffer(const OutputFileBuffer&) = delete;
  OutputFileBuffer& operator=(const OutputFileBuffer&) = delete;
  ~OutputFileBuffer() override;  // closes the file if still open; errors are not reported

  // Writes out the buffer and closes the file. Returns false when any write since creation,
  // the final write or the close failed. Precondition: called at most once.
  bool Close();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

 private:
  OutputFileBuffer();
  bool Drain();
  bool WriteAll(const char* data, std::size_t count);

  int descriptor_ = -1;
  bool failed_ = false;  // sticky: one failed write fails the whole file
  std::vector<char> buffer_;
};

}  // namespace fileio
