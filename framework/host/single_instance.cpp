#include "framework/host/single_instance.h"

#include <fcntl.h>
#include <glib-unix.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>
#include <thread>

namespace framework {
namespace {

constexpr char kRequest = 'F';
constexpr char kAnswer = 'K';
constexpr auto kAnswerWait = std::chrono::seconds(5);

std::string errno_text() {
  return std::generic_category().message(errno);
}

// An abstract socket name (no file to leave behind) for this user and this folder.
std::string socket_name(const std::filesystem::path& folder) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : folder.native()) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char text[64];
  std::snprintf(text, sizeof text, "framework-instance-%u-%016llx",
                static_cast<unsigned>(::getuid()), static_cast<unsigned long long>(hash));
  return text;
}

gboolean on_connection(gint, GIOCondition, gpointer data) {
  static_cast<SingleInstance*>(data)->answer_waiting_request();
  return G_SOURCE_CONTINUE;
}

socklen_t fill_address(sockaddr_un& address, const std::string& name) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  // A leading NUL puts the name in the abstract namespace.
  std::memcpy(address.sun_path + 1, name.data(), name.size());
  return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name.size());
}

}  // namespace

Result<std::unique_ptr<SingleInstance>> SingleInstance::claim(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) return std::unexpected("could not create the data folder: " + error.message());
  const std::filesystem::path canonical = std::filesystem::weakly_canonical(folder, error);
  std::unique_ptr<SingleInstance> instance(new SingleInstance());
  instance->address_ = socket_name(error ? folder : canonical);

  const std::filesystem::path lock_file = folder / "instance.lock";
  instance->lock_.reset(::open(lock_file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!instance->lock_)
    return std::unexpected("could not open " + lock_file.string() + ": " + errno_text());
  if (::flock(instance->lock_.get(), LOCK_EX | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK)
      return std::unexpected("could not lock " + lock_file.string() + ": " + errno_text());
    instance->lock_.reset();
    return instance;
  }
  instance->first_ = true;
  // Listening starts now, so that a later start's request waits in the backlog until the loop runs.
  instance->listener_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
  sockaddr_un address;
  const socklen_t length = fill_address(address, instance->address_);
  if (instance->listener_ && (::bind(instance->listener_.get(),
                                     reinterpret_cast<const sockaddr*>(&address), length) != 0 ||
                              ::listen(instance->listener_.get(), 8) != 0)) {
    // The lock alone still keeps a second program away; it just cannot bring this one forward.
    instance->listener_.reset();
  }
  return instance;
}

SingleInstance::~SingleInstance() {
  if (watch_ != 0) g_source_remove(watch_);
}

bool SingleInstance::ask_first_to_come_forward() const {
  const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
  while (std::chrono::steady_clock::now() < deadline) {
    UniqueFd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection) return false;
    sockaddr_un address;
    const socklen_t length = fill_address(address, address_);
    if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), length) != 0) {
      // The first start may hold the lock and not listen yet.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      continue;
    }
    if (::write(connection.get(), &kRequest, 1) != 1) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd watched{connection.get(), POLLIN, 0};
    if (::poll(&watched, 1, static_cast<int>(std::max<long long>(1, left.count()))) <= 0)
      return false;
    char answer = 0;
    return ::read(connection.get(), &answer, 1) == 1 && answer == kAnswer;
  }
  return false;
}

void SingleInstance::on_later_start(std::function<void()> handler) {
  handler_ = std::move(handler);
  if (!listener_ || watch_ != 0) return;
  watch_ = g_unix_fd_add(listener_.get(), G_IO_IN, on_connection, this);
}

void SingleInstance::answer_waiting_request() {
  UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
  if (!connection) return;
  // The request is one byte; a caller that sends nothing is not waited for.
  pollfd watched{connection.get(), POLLIN, 0};
  char request = 0;
  if (::poll(&watched, 1, 1000) == 1 && ::read(connection.get(), &request, 1) == 1 &&
      request == kRequest) {
    if (handler_) handler_();
    [[maybe_unused]] ssize_t written = ::write(connection.get(), &kAnswer, 1);
  }
}

}  // namespace framework
