#include "src/commands/database/empty_database.h"

#include <system_error>

#include "src/commands/database/sqlite_connection.h"
#include "src/commands/database/storage_paths.h"

namespace korvi::database {
namespace {

constexpr std::string_view kPreservedPrefix = "korvi.db.corrupt-";
constexpr std::string_view kBackupPrefix = "korvi-backup-";
constexpr std::string_view kBackupSuffix = ".db";
// "YYYYMMDD-HHMMSS-mmm"
constexpr std::size_t kStampLength = 19;

bool is_stamp(std::string_view text) {
  if (text.size() != kStampLength) return false;
  for (std::size_t index = 0; index < text.size(); ++index) {
    const bool dash = index == 8 || index == 15;
    if (dash ? text[index] != '-' : (text[index] < '0' || text[index] > '9')) return false;
  }
  return true;
}

}  // namespace

Result<bool> database_has_no_table(const std::filesystem::path& file) {
  constexpr std::string_view kFailed = "Could not check local data storage: ";
  auto path = checked_database_path(file);
  if (!path) return std::unexpected(path.error());
  auto connection = Connection::open_existing(*path);
  if (!connection) return std::unexpected(std::string(kFailed) + connection.error().text);
  auto statement =
      Statement::prepare(*connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
  if (!statement) return std::unexpected(std::string(kFailed) + statement.error().text);
  auto row = statement->step();
  if (!row) return std::unexpected(std::string(kFailed) + row.error().text);
  return *row && statement->column_text(0) == "0";
}

std::optional<std::string> preserved_stamp(std::string_view file_name) {
  if (!file_name.starts_with(kPreservedPrefix)) return std::nullopt;
  const auto stamp = file_name.substr(kPreservedPrefix.size(), kStampLength);
  if (!is_stamp(stamp)) return std::nullopt;
  return std::string(stamp);
}

std::optional<std::string> backup_stamp(std::string_view file_name) {
  if (!file_name.starts_with(kBackupPrefix) || !file_name.ends_with(kBackupSuffix)) {
    return std::nullopt;
  }
  const auto stamp = file_name.substr(kBackupPrefix.size(), kStampLength);
  if (!is_stamp(stamp) ||
      file_name.size() != kBackupPrefix.size() + kStampLength + kBackupSuffix.size()) {
    return std::nullopt;
  }
  return std::string(stamp);
}

bool preserved_file_newer_than(const std::filesystem::path& data_dir,
                               const std::filesystem::path& backup) {
  // Both names carry local timestamps of one form, so text order is time order.
  const auto backup_time = backup_stamp(backup.filename().string());
  if (!backup_time) return false;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(data_dir, error), end; !error && entry != end;
       entry.increment(error)) {
    const auto stamp = preserved_stamp(entry->path().filename().string());
    if (stamp && *stamp > *backup_time) return true;
  }
  return false;
}

}  // namespace korvi::database
