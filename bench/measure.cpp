// Runs a command and prints its wall time, peak resident memory and CPU time (user + system):
//   bench_measure COMMAND ARGS...   ->   "<seconds> <peak MiB> <exit status> <CPU seconds>"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s COMMAND [ARGS...]\n", argv[0]);
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child < 0) return 2;
  if (child == 0) {
    // The command's own standard output ("OK") must not mix with the one line printed here.
    const int null_output = open("/dev/null", O_WRONLY);
    if (null_output < 0 || dup2(null_output, STDOUT_FILENO) < 0) _exit(127);
    close(null_output);
    execvp(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child) return 2;
  const std::chrono::duration<double> wall = std::chrono::steady_clock::now() - start;
  const int exit_status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  std::printf("%.3f %.1f %d %.3f\n", wall.count(), static_cast<double>(usage.ru_maxrss) / 1024.0, exit_status,
              seconds(usage.ru_utime) + seconds(usage.ru_stime));
  return 0;
}
