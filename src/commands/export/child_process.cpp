#include "src/commands/export/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>
#include <utility>

namespace korvi::export_video {

namespace {

using Clock = std::chrono::steady_clock;

std::string system_message(int error) {
  return std::generic_category().message(error);
}

class FileDescriptor {
 public:
  FileDescriptor() = default;
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { reset(); }

  int get() const { return fd_; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  FileDescriptor read_end;
  FileDescriptor write_end;
};

framework::Result<Pipe> make_pipe() {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return std::unexpected(system_message(errno));
  return Pipe{FileDescriptor(fds[0]), FileDescriptor(fds[1])};
}

// The process groups of the children that run now, so that an exit can end them all.
std::mutex live_groups_mutex;
std::set<pid_t>& live_groups() {
  static std::set<pid_t> groups;
  return groups;
}

// A started child in its own process group; one that is given up on is killed with its whole
// group and reaped, never left behind.
class ChildProcess {
 public:
  explicit ChildProcess(pid_t pid) : pid_(pid) {
    std::lock_guard lock(live_groups_mutex);
    live_groups().insert(pid_);
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  ~ChildProcess() {
    if (pid_ <= 0) return;
    kill_group();
    wait();
  }

  // Helpers the child started (a shell's sleep, say) go too.
  void kill_group() {
    if (pid_ > 0) ::kill(-pid_, SIGKILL);
  }

  // Waits, at most as long as the limits allow a run without progress (or without end when none
  // is set), for the child to end; true when it did.
  bool ends_within(const RunLimits& limits) const {
    const auto bound = limits.stall.count() > 0 ? limits.stall : limits.total;
    if (bound.count() <= 0) return true;
    const Clock::time_point deadline = Clock::now() + bound;
    while (Clock::now() < deadline) {
      siginfo_t info{};
      if (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid == pid_) {
        return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The exit code, or -1 for a process ended by a signal.
  int wait() {
    // Still unreaped, the child keeps its number, so its group cannot be another's yet.
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT) < 0 &&
           errno == EINTR) {
    }
    // What the child left in its group has no reason to outlive it.
    ::kill(-pid_, SIGKILL);
    {
      std::lock_guard lock(live_groups_mutex);
      live_groups().erase(pid_);
    }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_;
};

// Only async-signal-safe calls between fork and exec: the parent is multithreaded.
[[noreturn]] void exec_child(pid_t parent, int null_input, int out, int err, int report,
                             char* const* argv) {
  ::setpgid(0, 0);
  ::prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent died before the request took hold.
  if (::getppid() != parent) ::_exit(127);
  ::dup2(null_input, STDIN_FILENO);
  ::dup2(out, STDOUT_FILENO);
  ::dup2(err, STDERR_FILENO);
  // FFmpeg starts with an empty signal mask and default SIGPIPE, whatever the calling thread had.
  sigset_t none;
  sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  ::signal(SIGPIPE, SIG_DFL);
  ::execvp(argv[0], argv);
  const int error = errno;
  [[maybe_unused]] ssize_t written = ::write(report, &error, sizeof error);
  ::_exit(127);
}

struct FileMark {
  off_t size = -1;
  long long modified_ns = -1;
  bool operator==(const FileMark&) const = default;
};

FileMark file_mark(const std::optional<std::filesystem::path>& file) {
  struct stat status {};
  if (!file || ::stat(file->c_str(), &status) != 0) return {};
  return FileMark{status.st_size, static_cast<long long>(status.st_mtim.tv_sec) * 1000000000LL +
                                      status.st_mtim.tv_nsec};
}

// Reads both streams to their ends together, so that a child filling one never blocks on it, and
// ends the child's group when a limit is passed. True when the limits ended it.
bool drain(ChildProcess& child, FileDescriptor& out, FileDescriptor& err, std::string& out_text,
           std::string& err_text, const RunLimits& limits) {
  char buffer[65536];
  const Clock::time_point started = Clock::now();
  Clock::time_point last_progress = started;
  std::string progress = ffmpeg_progress_mark(err_text);
  FileMark mark = file_mark(limits.watched_file);
  const bool bounded = limits.total.count() > 0 || limits.stall.count() > 0;

  while (out.get() >= 0 || err.get() >= 0) {
    int wait_ms = -1;
    if (bounded) wait_ms = 250;
    pollfd fds[2] = {{out.get(), POLLIN, 0}, {err.get(), POLLIN, 0}};
    const int ready = ::poll(fds, 2, wait_ms);
    if (ready < 0 && errno != EINTR) {
      // Closing our ends lets a child that still writes fail instead of waiting for us forever.
      out.reset();
      err.reset();
      return false;
    }
    for (int k = 0; ready > 0 && k < 2; ++k) {
      FileDescriptor& fd = k == 0 ? out : err;
      if (fd.get() < 0 || fds[k].revents == 0) continue;
      const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
      if (got > 0) {
        (k == 0 ? out_text : err_text).append(buffer, static_cast<std::size_t>(got));
      } else if (got == 0 || errno != EINTR) {
        fd.reset();
      }
    }
    if (!bounded) continue;

    const Clock::time_point now = Clock::now();
    if (limits.stall.count() > 0) {
      std::string new_progress = ffmpeg_progress_mark(err_text);
      FileMark new_mark = file_mark(limits.watched_file);
      if (new_progress != progress || !(new_mark == mark)) {
        progress = std::move(new_progress);
        mark = new_mark;
        last_progress = now;
      }
    }
    const bool over_total = limits.total.count() > 0 && now - started >= limits.total;
    const bool stalled = limits.stall.count() > 0 && now - last_progress >= limits.stall;
    if (over_total || stalled) {
      child.kill_group();
      out.reset();
      err.reset();
      return true;
    }
  }
  return false;
}

std::string field_after(std::string_view line, std::string_view key) {
  const std::size_t at = line.rfind(key);
  if (at == std::string_view::npos) return {};
  std::size_t from = at + key.size();
  while (from < line.size() && line[from] == ' ') ++from;
  std::size_t to = from;
  while (to < line.size() && line[to] != ' ' && line[to] != '\r' && line[to] != '\n') ++to;
  return std::string(line.substr(from, to - from));
}

}  // namespace

std::string ffmpeg_progress_mark(std::string_view standard_error) {
  // FFmpeg's status lines end in a carriage return; only the last one counts.
  std::size_t from = standard_error.rfind("frame=");
  if (from == std::string_view::npos) from = standard_error.rfind("size=");
  if (from == std::string_view::npos) return {};
  std::string_view line = standard_error.substr(from);
  if (const std::size_t end = line.find_first_of("\r\n"); end != std::string_view::npos)
    line = line.substr(0, end);
  return field_after(line, "frame=") + "|" + field_after(line, "size=") + "|" +
         field_after(line, "time=");
}

void end_all_child_processes() {
  std::lock_guard lock(live_groups_mutex);
  for (pid_t group : live_groups()) ::kill(-group, SIGKILL);
}

framework::Result<ProcessOutput> run_process(const std::string& program,
                                             const std::vector<std::string>& arguments,
                                             const RunLimits& limits) {
  auto out = make_pipe();
  if (!out) return std::unexpected(std::move(out.error()));
  auto err = make_pipe();
  if (!err) return std::unexpected(std::move(err.error()));
  auto report = make_pipe();
  if (!report) return std::unexpected(std::move(report.error()));
  FileDescriptor null_input(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  if (null_input.get() < 0) return std::unexpected(system_message(errno));

  std::vector<char*> argv;
  argv.reserve(arguments.size() + 2);
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid < 0) return std::unexpected(system_message(errno));
  if (pid == 0) {
    exec_child(parent, null_input.get(), out->write_end.get(), err->write_end.get(),
               report->write_end.get(), argv.data());
  }
  // Both sides set the group, so that a kill right after the start already reaches it.
  ::setpgid(pid, pid);
  ChildProcess child(pid);
  out->write_end.reset();
  err->write_end.reset();
  report->write_end.reset();

  int exec_error = 0;
  ssize_t got = 0;
  do {
    got = ::read(report->read_end.get(), &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof exec_error)) {
    child.wait();
    return std::unexpected(system_message(exec_error));
  }

  ProcessOutput output;
  output.stopped = drain(child, out->read_end, err->read_end, output.standard_output,
                         output.standard_error, limits);
  // A child that closed its output but goes on running is bounded too.
  if (!output.stopped && !child.ends_within(limits)) {
    child.kill_group();
    output.stopped = true;
  }
  output.exit_code = child.wait();
  return output;
}

}  // namespace korvi::export_video
