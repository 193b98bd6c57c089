#include "src/commands/database/backup_rotation.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>

#include "framework/json/json_value.h"
#include "src/commands/database/backup_timestamps.h"

namespace korvi::database {

Result<std::vector<std::filesystem::path>> list_backup_files(const std::filesystem::path& folder) {
  std::error_code error;
  (void)std::filesystem::status(folder, error);
  if (error) return std::vector<std::filesystem::path>();
  std::filesystem::directory_iterator entries(folder, error);
  if (error) return std::unexpected("Could not read backup folder: " + error.message());
  std::vector<std::filesystem::path> backups;
  for (const std::filesystem::directory_iterator end; entries != end; entries.increment(error)) {
    if (error) return std::unexpected("Could not read backup entry: " + error.message());
    const std::string name = entries->path().filename().string();
    const auto dot = name.rfind('.');
    if (dot != std::string::npos && name.compare(dot + 1, std::string::npos, "db") == 0) {
      backups.push_back(entries->path());
    }
  }
  if (error) return std::unexpected("Could not read backup entry: " + error.message());
  return backups;
}

namespace {

constexpr std::string_view kNamePrefix = "korvi-backup-";
constexpr std::string_view kNameSuffix = ".db";

// The timestamp part of one of the program's own backup names.
std::optional<std::string_view> name_stamp(std::string_view name) {
  if (!name.starts_with(kNamePrefix) || !name.ends_with(kNameSuffix)) return std::nullopt;
  const std::string_view stamp =
      name.substr(kNamePrefix.size(), name.size() - kNamePrefix.size() - kNameSuffix.size());
  if (!parse_local_timestamp(stamp)) return std::nullopt;
  return stamp;
}

std::optional<std::chrono::sys_time<std::chrono::nanoseconds>> sidecar_time(
    const std::filesystem::path& backup) {
  std::ifstream file(std::filesystem::path(backup).replace_extension(".json"), std::ios::binary);
  if (!file) return std::nullopt;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  auto value = framework::json::parse(text);
  if (!value || !value->is_object()) return std::nullopt;
  const framework::json::Value* created = value->find("createdAt");
  if (!created || !created->is_string()) return std::nullopt;
  return parse_rfc3339(created->as_string());
}

}  // namespace

std::vector<std::filesystem::path> order_newest_first(std::vector<DatedBackup> backups) {
  struct Key {
    std::chrono::sys_time<std::chrono::nanoseconds> time;
    std::filesystem::path path;
  };
  std::vector<Key> keys;
  for (auto& backup : backups) {
    const std::string name = backup.path.filename().string();
    const auto stamp = name_stamp(name);
    if (!stamp) continue;
    const auto time = backup.created_at ? backup.created_at : parse_local_timestamp(*stamp);
    keys.push_back({*time, std::move(backup.path)});
  }
  std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
    return a.time != b.time ? a.time > b.time : a.path > b.path;
  });
  std::vector<std::filesystem::path> ordered;
  for (auto& key : keys) ordered.push_back(std::move(key.path));
  return ordered;
}

std::vector<std::filesystem::path> sorted_newest_first(std::vector<std::filesystem::path> backups) {
  std::vector<DatedBackup> dated;
  for (auto& backup : backups) {
    if (!name_stamp(backup.filename().string())) continue;
    const auto created = sidecar_time(backup);
    dated.push_back({std::move(backup), created});
  }
  return order_newest_first(std::move(dated));
}

std::vector<std::filesystem::path> backups_to_rotate(std::vector<std::filesystem::path> backups,
                                                     std::size_t kept) {
  backups = sorted_newest_first(std::move(backups));
  if (backups.size() <= kept) return {};
  return std::vector<std::filesystem::path>(backups.begin() + static_cast<std::ptrdiff_t>(kept),
                                            backups.end());
}

Result<void> rotate_old_backups(const std::filesystem::path& folder) {
  auto backups = list_backup_files(folder);
  if (!backups) return std::unexpected(std::move(backups.error()));
  for (const auto& backup : backups_to_rotate(std::move(*backups))) {
    std::error_code ignored;
    std::filesystem::remove(std::filesystem::path(backup).replace_extension(".json"), ignored);
    std::error_code error;
    if (!std::filesystem::remove(backup, error) && error) {
      return std::unexpected("Could not rotate old backup: " + error.message());
    }
  }
  return {};
}

}  // namespace korvi::database
