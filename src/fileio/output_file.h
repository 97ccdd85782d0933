#pragma once
// A new output file written through a large buffer. It is created exclusively, so an object
// already at the name (a file, or a link planted there) is never opened or followed.

#include "platform/output_folder.h"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <streambuf>
#include <system_error>
#include <vector>

namespace fileio {

class OutputFileBuffer final : public std::streambuf {
 public:
  static constexpr std::size_t kBufferBytes = std::size_t{1} << 20;
  // Bytes written between starts of the flush to storage, which goes on while more is written.
  static constexpr std::size_t kFlushStartBytes = std::size_t{8} << 20;

  // Creates `name` in `folder` (mode 0666 before the umask on POSIX) and tells its identity;
  // returns nullptr, and the system's error in `error`, when anything is already there or the
  // file cannot be created. `held` receives the handle the commit keeps of the file
  // (platform::HoldForCommit), where one can be had.
  [[nodiscard]]
  static std::unique_ptr<OutputFileBuffer> CreateExclusive(const platform::OutputFolder& folder,
                                                           const std::filesystem::path& name,
                                                           platform::FileIdentity& identity, platform::NativeFile& held,
                                                           std::error_code& error);

  // Creates a file without a name in `folder` (platform::CreateUnnamed) and tells its identity;
  // `held` receives the handle that names it at the commit. Returns nullptr when no such file
  // can be made, or held.
  [[nodiscard]]
  static std::unique_ptr<OutputFileBuffer> CreateUnnamed(const platform::OutputFolder& folder,
                                                         platform::FileIdentity& identity, platform::NativeFile& held);

  // Gives the file the permission bits of the regular file `name` in `folder`, if one is there.
  void TakePermissionsOf(const platform::OutputFolder& folder, const std::filesystem::path& name);

  OutputFileBuffer(const OutputFileBuffer&) = delete;
  OutputFileBuffer& operator=(const OutputFileBuffer&) = delete;
  ~OutputFileBuffer() override = default;  // closes the file if still open; errors are not reported

  // Writes out the buffer, flushes the file to stable storage and closes it. Returns false when
  // any write since creation, the final write, the flush or the close failed.
  // Precondition: called at most once.
  [[nodiscard]] bool Close();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* data, std::streamsize count) override;
  int sync() override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;

 private:
  explicit OutputFileBuffer(platform::NativeFile file);
  [[nodiscard]] bool Drain();
  [[nodiscard]] bool WriteAll(const char* data, std::size_t count);

  platform::NativeFile file_;
  bool failed_ = false;  // sticky: one failed write fails the whole file
  std::size_t unflushed_ = 0;  // bytes written since the flush to storage was last started
  std::vector<char> buffer_;
};

}  // namespace fileio
