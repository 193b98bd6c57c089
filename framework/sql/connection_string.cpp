#include "framework/sql/connection_string.h"

#include <string>

namespace framework::sql {

Result<std::filesystem::path> connection_string_path(std::string_view db) {
  constexpr std::string_view scheme = "sqlite:";
  // A NUL would make SQLite open the file named by the text before it.
  if (!db.starts_with(scheme) || db.size() == scheme.size() ||
      db.find('\0') != std::string_view::npos) {
    return std::unexpected("invalid connection url: " + std::string(db));
  }
  return std::filesystem::path(std::string(db.substr(scheme.size())));
}

std::filesystem::path resolve_database_path(const std::filesystem::path& path,
                                            const std::filesystem::path& config_dir) {
  if (path.is_absolute()) return path;
  return config_dir / path;
}

}  // namespace framework::sql
