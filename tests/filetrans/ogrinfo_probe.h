// Reads a written file back through GDAL's ogrinfo, started with an argument list, and hands
// back what it prints; an outside reader is the witness that our files are well formed.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace vdm::filetrans {

struct ProbeResult {
  int exitCode = -1;
  std::string output;
};

// Runs an outside tool (args[0]) and hands back what it prints and its exit code.
inline ProbeResult runTool(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return {};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(pipeFds[1], STDOUT_FILENO);
    ::dup2(pipeFds[1], STDERR_FILENO);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  ProbeResult result;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, n);
  ::close(pipeFds[0]);
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

inline ProbeResult ogrinfo(std::vector<std::string> args) {
  args.insert(args.begin(), "ogrinfo");
  return runTool(std::move(args));
}

}  // namespace vdm::filetrans
