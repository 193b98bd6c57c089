#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/media_file_channel.h"
#include "framework/host/media_file_broker.h"
#include "framework/result.h"

namespace framework {

// Where the media plugin may lie next to an executable in `executable_dir`: in the build tree
// beside it, or in the installed library folder of the package `package_name`.
std::vector<std::filesystem::path> media_plugin_folder_candidates(
    const std::filesystem::path& executable_dir, std::string_view package_name);

// `folder` put first on a colon-separated search path.
std::string prepend_search_path(const std::optional<std::string>& current, std::string_view folder);
// `protocol` added to a comma-separated protocol list unless it is there already.
std::string add_protocol(const std::optional<std::string>& current, std::string_view protocol);

// Makes <video> play local-file URLs in every web process started afterwards: lets WebKit's
// player use the "asset" protocol, puts the media plugin folder first on GST_PLUGIN_PATH and
// hands the broker's address and token down. Call before the first web view is created.
Result<void> prepare_media_environment(const MediaFileBroker& broker,
                                       const std::filesystem::path& executable_dir,
                                       std::string_view package_name);

// The folder of the running executable.
Result<std::filesystem::path> executable_folder();

}  // namespace framework
