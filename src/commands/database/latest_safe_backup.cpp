#include "src/commands/database/latest_safe_backup.h"

#include "src/commands/database/backup_rotation.h"
#include "src/commands/database/database_integrity.h"

namespace korvi::database {

std::optional<std::filesystem::path> find_latest_safe_backup(
    const std::filesystem::path& folder,
    const std::optional<std::filesystem::path>& just_verified) {
  auto backups = list_backup_files(folder);
  if (!backups) return std::nullopt;
  for (const auto& backup : sorted_newest_first(std::move(*backups))) {
    if (backup == just_verified || check_database_integrity(backup)) return backup;
  }
  return std::nullopt;
}

}  // namespace korvi::database
