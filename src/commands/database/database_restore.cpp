#include "src/commands/database/database_restore.h"

#include <system_error>

#include "src/commands/database/corrupt_preservation.h"
#include "src/commands/database/database_integrity.h"
#include "src/commands/database/latest_safe_backup.h"

namespace korvi::database {

Result<DatabaseHealthReport> restore_latest_database_backup(const framework::AppPaths& app_paths) {
  auto paths = storage_paths(app_paths);
  if (!paths) return std::unexpected(std::move(paths.error()));
  auto chosen = find_latest_safe_backup(paths->daily_backups_dir);
  if (!chosen) return std::unexpected(std::string("No safe backup was found."));

  // Side files left under the live name would be replayed into the restored copy.
  if (database_files_exist(paths->database_file)) {
    if (auto moved = preserve_corrupt_database(paths->database_file); !moved) {
      return std::unexpected(std::move(moved.error()));
    }
  }
  std::error_code error;
  std::filesystem::copy_file(*chosen, paths->database_file,
                             std::filesystem::copy_options::overwrite_existing, error);
  if (error) return std::unexpected("Could not restore local data backup: " + error.message());

  auto inspected = inspect_database_integrity(paths->database_file);
  if (inspected) {
    return build_database_health_report(kStatusHealthy, *paths, *chosen, std::nullopt,
                                        kMessageRestored);
  }
  if (!inspected.error().damaged) return std::unexpected(std::move(inspected.error().text));
  auto moved = preserve_corrupt_database(paths->database_file);
  if (!moved) return std::unexpected(std::move(moved.error()));
  return build_database_health_report(kStatusRestoreFailed, *paths,
                                      find_latest_safe_backup(paths->daily_backups_dir), *moved,
                                      kMessageRestoreFailed);
}

}  // namespace korvi::database
