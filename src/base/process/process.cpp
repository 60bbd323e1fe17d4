/*
 * Spawns a child with its two output streams led into pipes, then serves both from one poll loop
 * until the child exits or the deadline passes. Exit is detected without reaping, so the pid still
 * names the child's group when that group is killed; only then is the status collected. A scope
 * guard does the same kill and reap if an exception leaves the loop. The calling thread blocks
 * throughout.
 */
#include "base/process/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "base/containers/scope_guard.h"
#include "base/error.h"

extern char** environ;

namespace vuldo {
namespace {

using Clock = std::chrono::steady_clock;

// Owns both ends of a pipe. Closing an end sets it to -1, so the destructor can follow an explicit
// close without closing a reused descriptor.
class Pipe {
 public:
  Pipe() {
    // Close-on-exec keeps these descriptors out of programs that other threads start meanwhile;
    // the copies that `dup2` makes in the child do not carry the flag.
    if (pipe2(fds_, O_CLOEXEC) != 0) Fail("pipe");
  }
  ~Pipe() {
    CloseRead();
    CloseWrite();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int Read() const { return fds_[0]; }
  int Write() const { return fds_[1]; }
  void CloseRead() { Close(fds_[0]); }
  void CloseWrite() { Close(fds_[1]); }

  // Reads `errno`, so it must be called directly after the call that failed.
  [[noreturn]] static void Fail(const char* what) {
    Throw(ErrorKind::InputOutput,
          std::string("PROCESS_PIPE_FAILED:") + what + ":" + std::generic_category().message(errno));
  }

 private:
  static void Close(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
  int fds_[2] = {-1, -1};
};

// Reads what is there now into `out`, keeping at most `limit` bytes. False once the stream has ended.
bool Drain(int fd, std::string& out, std::size_t limit, bool& truncated) {
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count > 0) {
      // The inner `min` keeps the subtraction from wrapping. With a limit of 100 and 90 bytes
      // held, a read of 25 keeps 10 and sets `truncated`; later reads keep nothing but still empty
      // the pipe, so the child does not block on a full one.
      const std::size_t room = limit - std::min(limit, out.size());
      const auto kept = std::min(room, static_cast<std::size_t>(count));
      out.append(buffer, kept);
      if (kept < static_cast<std::size_t>(count)) truncated = true;
      continue;
    }
    if (count == 0) return false;
    if (errno == EINTR) continue;
    // Nothing more for now, but the stream is still open. This relies on the descriptor being
    // non-blocking; otherwise the read would wait here.
    if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
    return false;
  }
}

// True once the child has exited, without reaping it, so that its process group id cannot be reused
// meanwhile.
bool HasExited(pid_t pid) {
  // Zeroed because with `WNOHANG` a child that is still running also gives a result of 0; `si_pid`
  // then stays 0 and the comparison is false.
  siginfo_t info{};
  while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
    if (errno != EINTR) return true;
  }
  return info.si_pid == pid;
}

int Reap(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

struct SpawnSettings {
  posix_spawn_file_actions_t Actions;
  posix_spawnattr_t Attributes;
  SpawnSettings() {
    posix_spawn_file_actions_init(&Actions);
    posix_spawnattr_init(&Attributes);
  }
  ~SpawnSettings() {
    posix_spawn_file_actions_destroy(&Actions);
    posix_spawnattr_destroy(&Attributes);
  }
  SpawnSettings(const SpawnSettings&) = delete;
  SpawnSettings& operator=(const SpawnSettings&) = delete;
};

}  // namespace

ProcessResult RunProcess(const ProcessRequest& request) {
  const std::string program = request.Program.string();
  RequireArgument(!program.empty(), "Program", "PROCESS_PROGRAM_REQUIRED");
  std::vector<std::string> argument_texts;
  argument_texts.reserve(request.Arguments.size() + 1);
  argument_texts.push_back(program);
  for (const std::string& argument : request.Arguments) {
    RequireArgument(argument.find('\0') == std::string::npos, "Arguments", "PROCESS_ARGUMENT_HOLDS_NUL");
    argument_texts.push_back(argument);
  }
  // These pointers lead into `argument_texts`, which must not change until the spawn call has
  // returned.
  std::vector<char*> argv;
  for (std::string& text : argument_texts) argv.push_back(text.data());
  argv.push_back(nullptr);

  Pipe output;
  Pipe error;
  SpawnSettings settings;
  posix_spawn_file_actions_addopen(&settings.Actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&settings.Actions, output.Write(), 1);
  posix_spawn_file_actions_adddup2(&settings.Actions, error.Write(), 2);
  const std::string directory = request.WorkingDirectory.string();
  if (!directory.empty()) posix_spawn_file_actions_addchdir_np(&settings.Actions, directory.c_str());
  // Its own process group, an empty signal mask and default handling of the signals that this process may
  // ignore.
  sigset_t signals;
  // One set serves twice: it is copied as the mask while empty, then filled with the signals to
  // reset.
  sigemptyset(&signals);
  posix_spawnattr_setsigmask(&settings.Attributes, &signals);
  sigaddset(&signals, SIGPIPE);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  posix_spawnattr_setsigdefault(&settings.Attributes, &signals);
  posix_spawnattr_setpgroup(&settings.Attributes, 0);
  posix_spawnattr_setflags(&settings.Attributes,
                           POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // Taken before the spawn, so the time to start the program counts against the limit.
  const auto deadline = Clock::now() + request.TimeLimit;
  pid_t pid = -1;
  const bool search_path = program.find('/') == std::string::npos;
  const int spawned =
      search_path
          ? posix_spawnp(&pid, program.c_str(), &settings.Actions, &settings.Attributes, argv.data(), environ)
          : posix_spawn(&pid, program.c_str(), &settings.Actions, &settings.Attributes, argv.data(), environ);
  // The spawn functions return the error number instead of setting `errno`.
  if (spawned != 0) {
    Throw(ErrorKind::InputOutput,
          "PROCESS_START_FAILED:" + program + ":" + std::generic_category().message(spawned));
  }
  // While the parent holds a write end, reading can never report the end of the stream.
  output.CloseWrite();
  error.CloseWrite();

  // However this ends, the group is killed and the child reaped.
  bool reaped = false;
  ScopeGuard end_group([&] {
    if (!reaped) {
      kill(-pid, SIGKILL);
      Reap(pid);
    }
  });

  ProcessResult result;
  pollfd streams[2] = {{output.Read(), POLLIN, 0}, {error.Read(), POLLIN, 0}};
  std::string* sinks[2] = {&result.StandardOutput, &result.StandardError};
  for (const pollfd& stream : streams) fcntl(stream.fd, F_SETFL, fcntl(stream.fd, F_GETFL) | O_NONBLOCK);

  bool exited = false;
  for (;;) {
    const bool open = streams[0].fd >= 0 || streams[1].fd >= 0;
    // With both pipes ended there is nothing to drain, so the exit is checked here; otherwise the
    // check at the bottom of the loop does it, and the next turn makes the final drain.
    if (exited || !open) exited = exited || HasExited(pid);
    if (exited) {
      // What it wrote before exiting is in the pipes now; whatever it left behind may keep them open.
      for (int i = 0; i < 2; ++i)
        if (streams[i].fd >= 0) Drain(streams[i].fd, *sinks[i], request.OutputLimit, result.OutputTruncated);
      break;
    }
    // Rounded up, so that a last fraction of a millisecond is still waited for and not taken as a
    // timeout.
    const auto remaining = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (remaining <= 0) {
      result.TimedOut = true;
      break;
    }
    // While the pipes are open their end wakes us; a child that closed them is polled for its exit.
    const int wait = static_cast<int>(std::min<long long>(remaining, open ? 50 : 5));
    const int ready = poll(streams, 2, wait);
    if (ready < 0 && errno != EINTR) Pipe::Fail("poll");
    for (int i = 0; i < 2; ++i) {
      if (streams[i].fd < 0 || streams[i].revents == 0) continue;
      // `poll` ignores negative descriptors, so -1 retires an ended stream; with both retired, the
      // call is just a short sleep.
      if (!Drain(streams[i].fd, *sinks[i], request.OutputLimit, result.OutputTruncated)) streams[i].fd = -1;
    }
    if (open) exited = HasExited(pid);
  }

  // A child that has already exited keeps its status, so this kill reaches only what remains of
  // the group.
  kill(-pid, SIGKILL);
  const int status = Reap(pid);
  reaped = true;
  // After a timeout the status may show our own SIGKILL, so `ExitCode` and `Signal` keep their
  // defaults.
  if (!result.TimedOut) {
    if (WIFEXITED(status)) result.ExitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.Signal = WTERMSIG(status);
  }
  return result;
}

}  // namespace vuldo
