#include "src/commands/database/database_preflight.h"

#include <system_error>

#include "src/commands/database/backup_writer.h"
#include "src/commands/database/corrupt_preservation.h"
#include "src/commands/database/database_integrity.h"
#include "src/commands/database/empty_database.h"
#include "src/commands/database/latest_safe_backup.h"

namespace korvi::database {
namespace {

bool file_exists(const std::filesystem::path& file) {
  std::error_code error;
  (void)std::filesystem::status(file, error);
  return !error;
}

Result<StoragePaths> prepared_storage(const framework::AppPaths& app_paths) {
  auto paths = storage_paths(app_paths);
  if (!paths) return paths;
  if (auto created = create_folder(paths->daily_backups_dir, "Could not prepare backup folder: ");
      !created) {
    return std::unexpected(std::move(created.error()));
  }
  return paths;
}

// A file without tables is left alone and never backed up. After a recovery start it stands where
// the damaged file was: while that preserved file is newer than every safe backup, the user's
// data is still to be restored. Without any safe backup it is a fresh start.
DatabaseHealthReport report_on_empty_database(const StoragePaths& paths) {
  auto latest = find_latest_safe_backup(paths.daily_backups_dir);
  if (latest && preserved_file_newer_than(paths.data_dir, *latest)) {
    return build_database_health_report(kStatusRecoveryRequired, paths, latest, std::nullopt,
                                        kMessageProblem);
  }
  return build_database_health_report(kStatusHealthy, paths, latest, std::nullopt, kMessageReady);
}

}  // namespace

Result<DatabaseHealthReport> database_preflight_check(const framework::AppPaths& app_paths) {
  auto paths = prepared_storage(app_paths);
  if (!paths) return std::unexpected(std::move(paths.error()));
  if (!file_exists(paths->database_file)) {
    return build_database_health_report(kStatusHealthy, *paths, std::nullopt, std::nullopt,
                                        kMessageReady);
  }

  auto inspected = inspect_database_integrity(paths->database_file);
  if (inspected) {
    auto no_table = database_has_no_table(paths->database_file);
    if (!no_table) return std::unexpected(std::move(no_table.error()));
    if (*no_table) return report_on_empty_database(*paths);
    auto written = write_backup_of_checked_database(*paths, "startup_integrity_check");
    if (!written) return std::unexpected(std::move(written.error()));
    return build_database_health_report(kStatusHealthy, *paths,
                                        find_latest_safe_backup(paths->daily_backups_dir, *written),
                                        std::nullopt, kMessageReady);
  }
  if (!inspected.error().damaged) return std::unexpected(std::move(inspected.error().text));

  auto moved = preserve_corrupt_database(paths->database_file);
  if (!moved) return std::unexpected(std::move(moved.error()));
  return build_database_health_report(kStatusRecoveryRequired, *paths,
                                      find_latest_safe_backup(paths->daily_backups_dir), *moved,
                                      kMessageProblem);
}

Result<DatabaseHealthReport> create_database_backup(const framework::AppPaths& app_paths,
                                                    std::string_view reason) {
  auto paths = prepared_storage(app_paths);
  if (!paths) return std::unexpected(std::move(paths.error()));
  std::optional<std::filesystem::path> written;
  if (file_exists(paths->database_file)) {
    if (auto checked = check_database_integrity(paths->database_file); !checked) {
      return std::unexpected(std::move(checked.error()));
    }
    auto no_table = database_has_no_table(paths->database_file);
    if (!no_table) return std::unexpected(std::move(no_table.error()));
    if (!*no_table) {
      auto backup = write_backup_of_checked_database(*paths, reason);
      if (!backup) return std::unexpected(std::move(backup.error()));
      written = *backup;
    }
  }
  return build_database_health_report(kStatusHealthy, *paths,
                                      find_latest_safe_backup(paths->daily_backups_dir, written),
                                      std::nullopt, kMessageReady);
}

}  // namespace korvi::database
