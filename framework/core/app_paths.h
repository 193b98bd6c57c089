#pragma once

#include <filesystem>
#include <string>

#include "framework/result.h"

namespace framework {

// The per-user folders of an application, named after its identifier. On this platform the
// configuration folder and the data folder are one folder: $XDG_DATA_HOME/<identifier>, by default
// ~/.local/share/<identifier>. Each call reads the environment afresh; nothing is created here.
class AppPaths {
 public:
  explicit AppPaths(std::string identifier) : identifier_(std::move(identifier)) {}

  const std::string& identifier() const { return identifier_; }
  Result<std::filesystem::path> app_config_dir() const;
  Result<std::filesystem::path> app_data_dir() const;
  // The web profile (local storage, caches) lives inside the application folder.
  Result<std::filesystem::path> web_profile_dir() const;

 private:
  std::string identifier_;
};

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share; an error when neither is known.
Result<std::filesystem::path> user_data_home();

}  // namespace framework
