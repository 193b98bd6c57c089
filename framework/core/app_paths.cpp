#include "framework/core/app_paths.h"

#include <cstdlib>

namespace framework {

Result<std::filesystem::path> user_data_home() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return std::filesystem::path(xdg);
  const char* home = std::getenv("HOME");
  if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share";
  return std::unexpected(std::string("neither XDG_DATA_HOME nor HOME names a folder"));
}

Result<std::filesystem::path> AppPaths::app_config_dir() const {
  auto base = user_data_home();
  if (!base) return base;
  return *base / identifier_;
}

Result<std::filesystem::path> AppPaths::app_data_dir() const { return app_config_dir(); }

Result<std::filesystem::path> AppPaths::web_profile_dir() const {
  auto base = app_config_dir();
  if (!base) return base;
  return *base / "webview";
}

}  // namespace framework
