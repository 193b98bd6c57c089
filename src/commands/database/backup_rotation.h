#pragma once

#include <cstddef>
#include <filesystem>
#include <vector>

#include "framework/result.h"

namespace korvi::database {

using framework::Result;

inline constexpr std::size_t kBackupsKept = 7;

// Every entry of the folder whose name ends in ".db" (case-sensitive), unsorted; a missing
// folder has none.
Result<std::vector<std::filesystem::path>> list_backup_files(const std::filesystem::path& folder);

// Newest first: the names carry local timestamps, so descending name order is time order.
std::vector<std::filesystem::path> sorted_newest_first(std::vector<std::filesystem::path> backups);

// The backups beyond the newest `kept`, newest of them first.
std::vector<std::filesystem::path> backups_to_rotate(std::vector<std::filesystem::path> backups,
                                                     std::size_t kept = kBackupsKept);

// Deletes every backup beyond the newest 7, each with its ".json" sidecar.
Result<void> rotate_old_backups(const std::filesystem::path& folder);

}  // namespace korvi::database
