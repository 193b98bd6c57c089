#include "src/commands/database/database_health_report.h"

namespace korvi::database {
namespace {

framework::json::Value optional_path(const std::optional<std::filesystem::path>& path) {
  if (!path) return framework::json::Value();
  return framework::json::Value(path->string());
}

}  // namespace

DatabaseHealthReport build_database_health_report(
    std::string_view status, const StoragePaths& paths,
    std::optional<std::filesystem::path> latest_backup_path,
    std::optional<std::filesystem::path> moved_corrupt_path, std::string_view message) {
  return DatabaseHealthReport{
      std::string(status), paths.database_file,           paths.data_dir,
      paths.backups_dir,   std::move(latest_backup_path), std::move(moved_corrupt_path),
      std::string(message)};
}

framework::json::Value serialize_database_health_report(const DatabaseHealthReport& report) {
  using framework::json::Value;
  return Value::object({{"status", report.status},
                        {"databasePath", report.database_path.string()},
                        {"dataFolderPath", report.data_folder_path.string()},
                        {"backupFolderPath", report.backup_folder_path.string()},
                        {"latestBackupPath", optional_path(report.latest_backup_path)},
                        {"movedCorruptPath", optional_path(report.moved_corrupt_path)},
                        {"message", report.message}});
}

}  // namespace korvi::database
