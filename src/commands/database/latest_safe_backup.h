#pragma once

#include <filesystem>
#include <optional>

namespace korvi::database {

// The newest backup of the folder that passes the integrity check, or none. A backup that the
// caller has just written and checked is taken without checking it again.
std::optional<std::filesystem::path> find_latest_safe_backup(
    const std::filesystem::path& folder,
    const std::optional<std::filesystem::path>& just_verified = std::nullopt);

}  // namespace korvi::database
