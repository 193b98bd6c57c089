#include "framework/core/media_file_channel.h"

#include <sys/socket.h>
#include <sys/un.h>

#include <cerrno>
#include <cstring>

namespace framework {
namespace {

std::string errno_text() {
  return std::strerror(errno);
}

// Compares in time independent of where the texts differ.
bool same_secret(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  }
  return difference == 0;
}

Result<void> send_all(int socket, std::string_view data) {
  while (!data.empty()) {
    ssize_t sent = ::send(socket, data.data(), data.size(), MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno_text());
    }
    data.remove_prefix(static_cast<std::size_t>(sent));
  }
  return {};
}

}  // namespace

std::string media_file_request_line(std::string_view token, std::string_view url) {
  std::string line(token);
  line += ' ';
  line += url;
  line += '\n';
  return line;
}

Result<std::string> read_media_file_request(std::string_view line, std::string_view token) {
  if (line.ends_with('\n')) line.remove_suffix(1);
  std::size_t space = line.find(' ');
  if (space == std::string_view::npos) return std::unexpected(std::string("malformed request"));
  if (token.empty() || !same_secret(line.substr(0, space), token)) {
    return std::unexpected(std::string("wrong token"));
  }
  std::string_view url = line.substr(space + 1);
  if (url.empty() || url.find_first_of(std::string_view("\n\0", 2)) != std::string_view::npos) {
    return std::unexpected(std::string("malformed request"));
  }
  return std::string(url);
}

std::string_view media_file_status_text(MediaFileStatus status) {
  switch (status) {
    case MediaFileStatus::opened:
      return "ok";
    case MediaFileStatus::refused:
      return "refused";
    case MediaFileStatus::missing:
      return "missing";
    case MediaFileStatus::invalid:
      return "invalid";
    case MediaFileStatus::unavailable:
      return "unavailable";
  }
  return "invalid";
}

MediaFileStatus media_file_status_from_text(std::string_view text) {
  for (MediaFileStatus status : {MediaFileStatus::opened, MediaFileStatus::refused,
                                 MediaFileStatus::missing, MediaFileStatus::invalid}) {
    if (media_file_status_text(status) == text) return status;
  }
  return MediaFileStatus::unavailable;
}

std::expected<UniqueFd, MediaFileFailure> request_media_file(const std::string& socket_path,
                                                             std::string_view token,
                                                             std::string_view url) {
  auto unavailable = [](std::string message) {
    return std::unexpected(MediaFileFailure{MediaFileStatus::unavailable, std::move(message)});
  };
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (socket_path.empty() || socket_path.size() >= sizeof(address.sun_path)) {
    return unavailable("no usable media broker address");
  }
  std::memcpy(address.sun_path, socket_path.c_str(), socket_path.size() + 1);
  UniqueFd connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!connection) return unavailable("Could not create a socket: " + errno_text());
  if (::connect(connection.get(), reinterpret_cast<const sockaddr*>(&address), sizeof(address)) !=
      0) {
    return unavailable("Could not reach the media broker: " + errno_text());
  }
  if (auto sent = send_all(connection.get(), media_file_request_line(token, url)); !sent) {
    return unavailable("Could not send the media request: " + sent.error());
  }

  char status_text[32];
  iovec io{status_text, sizeof(status_text)};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  ssize_t received;
  do {
    received = ::recvmsg(connection.get(), &message, MSG_CMSG_CLOEXEC);
  } while (received < 0 && errno == EINTR);
  if (received <= 0) return unavailable("No answer from the media broker");

  UniqueFd file;
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level == SOL_SOCKET && header->cmsg_type == SCM_RIGHTS &&
        header->cmsg_len >= CMSG_LEN(sizeof(int))) {
      int fd;
      std::memcpy(&fd, CMSG_DATA(header), sizeof(int));
      file.reset(fd);
    }
  }
  std::string_view line(status_text, static_cast<std::size_t>(received));
  if (line.ends_with('\n')) line.remove_suffix(1);
  MediaFileStatus status = media_file_status_from_text(line);
  if (status == MediaFileStatus::opened) {
    if (!file) return unavailable("The media broker sent no file");
    return file;
  }
  std::string reason(line);
  return std::unexpected(MediaFileFailure{status, "The media broker answered: " + reason});
}

Result<std::string> receive_media_file_request_line(int socket) {
  std::string line;
  char buffer[4096];
  while (line.find('\n') == std::string::npos) {
    if (line.size() > max_media_request_length) {
      return std::unexpected(std::string("request too long"));
    }
    ssize_t received = ::recv(socket, buffer, sizeof(buffer), 0);
    if (received < 0) {
      if (errno == EINTR) continue;
      return std::unexpected(errno_text());
    }
    if (received == 0) return std::unexpected(std::string("connection closed"));
    line.append(buffer, static_cast<std::size_t>(received));
  }
  line.resize(line.find('\n') + 1);
  return line;
}

Result<void> send_media_file_answer(int socket, MediaFileStatus status, int file) {
  std::string line(media_file_status_text(status));
  line += '\n';
  if (status != MediaFileStatus::opened) return send_all(socket, line);
  iovec io{line.data(), line.size()};
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  msghdr message{};
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof(control);
  cmsghdr* header = CMSG_FIRSTHDR(&message);
  header->cmsg_level = SOL_SOCKET;
  header->cmsg_type = SCM_RIGHTS;
  header->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(header), &file, sizeof(int));
  ssize_t sent;
  do {
    sent = ::sendmsg(socket, &message, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) return std::unexpected(errno_text());
  return {};
}

}  // namespace framework
