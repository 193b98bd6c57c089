#include "framework/core/local_file_open.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

#include "framework/core/local_file_request.h"

namespace framework {

std::expected<OpenedLocalFile, LocalFileRefusal> open_local_file(const LocalFileScope& scope,
                                                                 std::string_view url) {
  Result<std::string> path = path_from_local_file_url(url);
  // The system would read the path only up to a NUL: another file than the one the scope judged.
  if (!path || path->find('\0') != std::string::npos)
    return std::unexpected(LocalFileRefusal::bad_url);
  std::optional<std::filesystem::path> allowed = scope.resolve_allowed(*path);
  if (!allowed) return std::unexpected(LocalFileRefusal::outside_scope);
  // Opened without blocking so that a FIFO in the scope cannot hang the caller.
  UniqueFd file(::open(allowed->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!file) {
    bool missing = errno == ENOENT || errno == ENOTDIR;
    return std::unexpected(missing ? LocalFileRefusal::missing : LocalFileRefusal::outside_scope);
  }
  struct stat info {};
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
    return std::unexpected(LocalFileRefusal::missing);
  }
  ::fcntl(file.get(), F_SETFL, ::fcntl(file.get(), F_GETFL) & ~O_NONBLOCK);
  return OpenedLocalFile{std::move(file), static_cast<std::uint64_t>(info.st_size),
                         std::move(*allowed)};
}

int status_for(LocalFileRefusal refusal) {
  switch (refusal) {
    case LocalFileRefusal::bad_url:
      return 400;
    case LocalFileRefusal::outside_scope:
      return 403;
    case LocalFileRefusal::missing:
      return 404;
  }
  return 403;
}

}  // namespace framework
