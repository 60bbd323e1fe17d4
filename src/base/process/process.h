// Runs another program as a child process and captures what it writes.
//
// The program gets its arguments as a list, never through a shell, so no argument can change what runs. Its
// input is empty, its standard output and standard error are captured up to a limit each (the rest is read
// and dropped), and it runs in a process group of its own. When it has not exited within the time limit, the
// whole group is killed and the result says so; when it exits, whatever it left running in its group is
// killed too, so that nothing outlives the call. Safe to call from any number of threads at once.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace vuldo {

struct ProcessRequest {
  // A path, or a bare name that is looked up on PATH.
  std::filesystem::path Program;
  std::vector<std::string> Arguments;
  // Empty for the current folder.
  std::filesystem::path WorkingDirectory;
  std::chrono::milliseconds TimeLimit{30000};
  std::size_t OutputLimit = 64 << 20;
};

struct ProcessResult {
  bool TimedOut = false;
  // The code that the program gave at exit; -1 when a signal ended it or it timed out.
  int ExitCode = -1;
  // The signal that ended the program, or 0.
  int Signal = 0;
  std::string StandardOutput;
  std::string StandardError;
  // Either stream passed the output limit.
  bool OutputTruncated = false;

  bool Succeeded() const { return !TimedOut && ExitCode == 0; }
};

// A program that cannot be started (missing, not executable, a working folder that does not exist) is an
// input/output error "PROCESS_START_FAILED:" with the program and the reason. An argument holding a NUL byte
// is an argument error.
ProcessResult RunProcess(const ProcessRequest& request);

}  // namespace vuldo
