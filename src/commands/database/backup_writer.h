#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>

#include "framework/result.h"
#include "src/commands/database/storage_paths.h"

namespace korvi::database {

using framework::Result;

inline constexpr std::string_view kAppVersion = "0.4.2";

struct BackupMetadata {
  std::string created_at;
  std::string source_db_path;
  std::string backup_path;
  std::string reason;
};

// The sidecar text: pretty-printed, two-space indent, no line break after the closing brace.
std::string backup_metadata_text(const BackupMetadata& metadata);

// Checks korvi.db, then writes a verified backup of it with its sidecar and rotates the folder.
// Answers the backup's path.
Result<std::filesystem::path> write_database_backup(const StoragePaths& paths,
                                                    std::string_view reason);

// As above for a caller that has just checked korvi.db itself.
Result<std::filesystem::path> write_backup_of_checked_database(const StoragePaths& paths,
                                                               std::string_view reason);

// Removes the copies under construction ("<name>.db.partial-<unique>" and their side files) that a
// killed run left in the daily backup folder: they are never rotated away. Only for a start that
// holds the data folder alone.
void remove_abandoned_partial_backups(const StoragePaths& paths);

}  // namespace korvi::database
