#include "framework/host/media_environment.h"

#include <cstdlib>
#include <system_error>

namespace framework {
namespace {

std::optional<std::string> environment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

Result<void> set_environment(const char* name, const std::string& value) {
  if (::setenv(name, value.c_str(), 1) != 0) {
    return std::unexpected(std::string("Could not set ") + name);
  }
  return {};
}

}  // namespace

std::vector<std::filesystem::path> media_plugin_folder_candidates(
    const std::filesystem::path& executable_dir, std::string_view package_name) {
  return {executable_dir / "gstreamer-plugins",
          (executable_dir / ".." / "lib" / package_name / "gstreamer-plugins").lexically_normal()};
}

std::string prepend_search_path(const std::optional<std::string>& current,
                                std::string_view folder) {
  std::string path(folder);
  if (current && !current->empty()) path += ":" + *current;
  return path;
}

std::string add_protocol(const std::optional<std::string>& current, std::string_view protocol) {
  if (!current || current->empty()) return std::string(protocol);
  std::string_view list = *current;
  while (!list.empty()) {
    std::size_t comma = list.find(',');
    if (list.substr(0, comma) == protocol) return *current;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return *current + "," + std::string(protocol);
}

Result<std::filesystem::path> executable_folder() {
  std::error_code error;
  std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::unexpected("Could not find the executable: " + error.message());
  return executable.parent_path();
}

Result<void> prepare_media_environment(const MediaFileBroker& broker,
                                       const std::filesystem::path& executable_dir,
                                       std::string_view package_name) {
  std::optional<std::filesystem::path> plugin_folder;
  for (const std::filesystem::path& candidate :
       media_plugin_folder_candidates(executable_dir, package_name)) {
    std::error_code error;
    if (std::filesystem::is_directory(candidate, error)) {
      plugin_folder = candidate;
      break;
    }
  }
  if (!plugin_folder) {
    return std::unexpected("Could not find the media plugin folder beside " +
                           executable_dir.native());
  }
  for (auto [name, value] : {
           std::pair{"WEBKIT_GST_ALLOWED_URI_PROTOCOLS",
                     add_protocol(environment("WEBKIT_GST_ALLOWED_URI_PROTOCOLS"), "asset")},
           std::pair{"GST_PLUGIN_PATH",
                     prepend_search_path(environment("GST_PLUGIN_PATH"), plugin_folder->native())},
           std::pair{media_broker_socket_variable, broker.socket_path()},
           std::pair{media_broker_token_variable, broker.token()},
       }) {
    if (auto set = set_environment(name, value); !set) return set;
  }
  return {};
}

}  // namespace framework
