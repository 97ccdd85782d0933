#pragma once
// An open file or folder of the operating system, closed when the object goes.

#include <cstdint>
#include <system_error>
#include <utility>

namespace platform {

// A POSIX descriptor or a Windows HANDLE, widened to one integer type; -1 is "none" on both.
using NativeHandle = std::intptr_t;
inline constexpr NativeHandle kNoHandle = -1;

class NativeFile {
 public:
  NativeFile() = default;
  explicit NativeFile(NativeHandle handle) : handle_(handle) {}
  NativeFile(NativeFile&& other) noexcept : handle_(std::exchange(other.handle_, kNoHandle)) {}
  NativeFile& operator=(NativeFile&& other) noexcept {
    if (this != &other) {
      CloseQuietly();
      handle_ = std::exchange(other.handle_, kNoHandle);
    }
    return *this;
  }
  NativeFile(const NativeFile&) = delete;
  NativeFile& operator=(const NativeFile&) = delete;
  ~NativeFile() { CloseQuietly(); }

  [[nodiscard]] bool IsOpen() const { return handle_ != kNoHandle; }
  [[nodiscard]] NativeHandle Handle() const { return handle_; }

  // Closes the file and reports the system's verdict; the object holds nothing afterwards.
  [[nodiscard]] std::error_code Close();

 private:
  void CloseQuietly() noexcept;
  NativeHandle handle_ = kNoHandle;
};

}  // namespace platform
