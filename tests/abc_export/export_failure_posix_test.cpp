// An export failure that needs a POSIX feature to provoke: a cap on the size of written files.

#include "abc_export/test_support.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <string>
#include <vector>

namespace {

using export_test::ExportMessage;
using export_test::Groom;
using export_test::ParseDocument;

// Caps the size of the files the process writes, as a full disk would, and ignores the
// signal that writing past the cap raises.
class FileSizeCapped {
 public:
  explicit FileSizeCapped(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    saved_handler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit capped = saved_;
    capped.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &capped);
  }
  ~FileSizeCapped() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, saved_handler_);
  }
  FileSizeCapped(const FileSizeCapped&) = delete;
  FileSizeCapped& operator=(const FileSizeCapped&) = delete;

 private:
  rlimit saved_{};
  sighandler_t saved_handler_ = SIG_DFL;
};

TEST(ExportStaging, WriteFailureFoundWhenTheStreamCloses) {
  const groom::Groom document = ParseDocument(Groom(""));
  const test_support::TempDir folder;
  std::string message;
  {
    FileSizeCapped capped(512);  // the archive needs more than a kilobyte
    message = ExportMessage(document, folder.path() / "out.abc");
  }
  EXPECT_EQ(message, "Failed writing Alembic output");
  EXPECT_EQ(test_support::ListDirectory(folder.path()), std::vector<std::string>{});
}

}  // namespace
