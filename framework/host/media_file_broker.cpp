#include "framework/host/media_file_broker.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "framework/core/local_file_open.h"
#include "framework/core/media_file_channel.h"

namespace framework {
namespace {

std::string errno_text() {
  return std::strerror(errno);
}

Result<std::string> random_token() {
  std::array<unsigned char, 32> bytes{};
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno_text());
    }
    filled += static_cast<std::size_t>(got);
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string token;
  for (unsigned char byte : bytes) {
    token += digits[byte >> 4];
    token += digits[byte & 0xf];
  }
  return token;
}

// A fresh folder only this user can enter: under $XDG_RUNTIME_DIR when it is usable, else under
// the temporary folder, so that the socket path stays within the length a socket address allows.
std::vector<std::string> private_folder_bases() {
  std::vector<std::string> bases;
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/') {
    bases.emplace_back(runtime);
  }
  const char* tmp = std::getenv("TMPDIR");
  bases.emplace_back(tmp && tmp[0] == '/' ? tmp : "/tmp");
  if (bases.back() != "/tmp") bases.emplace_back("/tmp");
  return bases;
}

Result<std::filesystem::path> make_private_folder() {
  std::string last_error = "no folder";
  for (const std::string& base : private_folder_bases()) {
    std::string folder_template = base + "/media-broker-XXXXXX";
    if (folder_template.size() + 16 >= sizeof(sockaddr_un{}.sun_path)) continue;
    if (::mkdtemp(folder_template.data())) return std::filesystem::path(folder_template);
    last_error = errno_text();
  }
  return std::unexpected(last_error);
}

}  // namespace

void remove_abandoned_broker_folders() {
  for (const std::string& base : private_folder_bases())
    remove_abandoned_folders(base, "media-broker-");
}

Result<std::unique_ptr<MediaFileBroker>> start_media_file_broker(
    std::shared_ptr<LocalFileScope> scope) {
  std::unique_ptr<MediaFileBroker> broker(new MediaFileBroker());
  broker->scope_ = std::move(scope);

  Result<std::string> token = random_token();
  if (!token) return std::unexpected("Could not make the media broker token: " + token.error());
  broker->token_ = std::move(*token);

  Result<std::filesystem::path> folder = make_private_folder();
  if (!folder) return std::unexpected("Could not make the media broker folder: " + folder.error());
  broker->folder_ = *folder;
  // Held for the whole run, so that a later start can remove the folders of killed runs alone.
  broker->lease_ = lease_folder(*folder);
  broker->socket_path_ = (*folder / "socket").native();

  broker->listener_.reset(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!broker->listener_) {
    return std::unexpected("Could not create the media broker socket: " + errno_text());
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, broker->socket_path_.c_str(), broker->socket_path_.size() + 1);
  if (::bind(broker->listener_.get(), reinterpret_cast<const sockaddr*>(&address),
             sizeof(address)) != 0 ||
      ::chmod(broker->socket_path_.c_str(), 0600) != 0 ||
      ::listen(broker->listener_.get(), 64) != 0) {
    return std::unexpected("Could not listen on the media broker socket: " + errno_text());
  }

  int wake[2];
  if (::pipe2(wake, O_CLOEXEC) != 0) {
    return std::unexpected("Could not create the media broker wake-up pipe: " + errno_text());
  }
  broker->wake_read_.reset(wake[0]);
  broker->wake_write_.reset(wake[1]);
  try {
    broker->thread_ = std::thread([raw = broker.get()] { raw->serve(); });
  } catch (const std::system_error& error) {
    return std::unexpected(std::string("Could not start the media broker thread: ") + error.what());
  }
  return broker;
}

MediaFileBroker::~MediaFileBroker() {
  if (thread_.joinable()) {
    char stop = 1;
    while (::write(wake_write_.get(), &stop, 1) < 0 && errno == EINTR) {
    }
    thread_.join();
  }
  listener_.reset();
  if (!socket_path_.empty()) ::unlink(socket_path_.c_str());
  if (!folder_.empty()) ::rmdir(folder_.c_str());
}

void MediaFileBroker::serve() {
  while (true) {
    pollfd watched[2] = {{listener_.get(), POLLIN, 0}, {wake_read_.get(), POLLIN, 0}};
    if (::poll(watched, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (watched[1].revents != 0) return;
    if ((watched[0].revents & POLLIN) == 0) continue;
    UniqueFd connection(::accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (!connection) continue;
    answer(connection.get());
  }
}

void MediaFileBroker::answer(int connection) const {
  // A stalled client may hold the broker for a moment only.
  timeval timeout{2, 0};
  ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  ::setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof(timeout));
  ucred peer{};
  socklen_t peer_length = sizeof(peer);
  if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &peer_length) != 0 ||
      peer.uid != ::getuid()) {
    return;
  }
  Result<std::string> line = receive_media_file_request_line(connection);
  if (!line) return;
  Result<std::string> url = read_media_file_request(*line, token_);
  if (!url) {
    (void)send_media_file_answer(connection, MediaFileStatus::refused, -1);
    return;
  }
  auto opened = open_local_file(*scope_, *url);
  if (!opened) {
    MediaFileStatus status = MediaFileStatus::refused;
    if (opened.error() == LocalFileRefusal::missing) status = MediaFileStatus::missing;
    if (opened.error() == LocalFileRefusal::bad_url) status = MediaFileStatus::invalid;
    (void)send_media_file_answer(connection, status, -1);
    return;
  }
  (void)send_media_file_answer(connection, MediaFileStatus::opened, opened->file.get());
}

}  // namespace framework
