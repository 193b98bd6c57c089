#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <vector>

#include "framework/result.h"

namespace korvi::database {

using framework::Result;

inline constexpr std::size_t kBackupsKept = 7;

// Every entry of the folder whose name ends in ".db" (case-sensitive), unsorted; a missing
// folder has none.
Result<std::vector<std::filesystem::path>> list_backup_files(const std::filesystem::path& folder);

// The program's own backups ("korvi-backup-YYYYMMDD-HHMMSS-mmm.db"), newest first. The names carry
// local time, which runs backwards after a westward time-zone change or in the repeated hour of
// a change from summer time, so each is dated by its sidecar's "createdAt" (UTC) and only one
// without a readable sidecar by its name. Every other file takes no part.
std::vector<std::filesystem::path> sorted_newest_first(std::vector<std::filesystem::path> backups);

struct DatedBackup {
  std::filesystem::path path;
  // From the sidecar, when it could be read.
  std::optional<std::chrono::sys_time<std::chrono::nanoseconds>> created_at;
};

// The pure core of the above: the sidecar times already read.
std::vector<std::filesystem::path> order_newest_first(std::vector<DatedBackup> backups);

// The backups beyond the newest `kept`, newest of them first.
std::vector<std::filesystem::path> backups_to_rotate(std::vector<std::filesystem::path> backups,
                                                     std::size_t kept = kBackupsKept);

// Deletes every backup beyond the newest 7, each with its ".json" sidecar.
Result<void> rotate_old_backups(const std::filesystem::path& folder);

}  // namespace korvi::database
