#pragma once

#include <filesystem>
#include <string_view>

#include "framework/result.h"

namespace framework::sql {

// The file path of a connection string "sqlite:" + path, taken verbatim (no escapes, no
// parameters). A string of another form, or with an empty path, is refused.
Result<std::filesystem::path> connection_string_path(std::string_view db);

// A relative path lies in the configuration folder; an absolute one stays as it is.
std::filesystem::path resolve_database_path(const std::filesystem::path& path,
                                            const std::filesystem::path& config_dir);

}  // namespace framework::sql
