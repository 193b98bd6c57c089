#include "src/commands/export/export_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace korvi::export_video {

namespace {

std::string system_message(int error) {
  return std::generic_category().message(error);
}

}  // namespace

std::expected<void, WriteFailure> write_whole_file(const std::filesystem::path& path,
                                                   std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return std::unexpected(WriteFailure{WriteStep::create, system_message(errno)});
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      const int error = wrote < 0 ? errno : EIO;
      ::close(fd);
      return std::unexpected(WriteFailure{WriteStep::write, system_message(error)});
    }
    done += static_cast<std::size_t>(wrote);
  }
  if (::close(fd) != 0)
    return std::unexpected(WriteFailure{WriteStep::write, system_message(errno)});
  return {};
}

}  // namespace korvi::export_video
