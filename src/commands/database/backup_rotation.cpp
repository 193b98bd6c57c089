#include "src/commands/database/backup_rotation.h"

#include <algorithm>
#include <system_error>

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

std::vector<std::filesystem::path> sorted_newest_first(std::vector<std::filesystem::path> backups) {
  std::sort(backups.begin(), backups.end(), [](const auto& a, const auto& b) { return b < a; });
  return backups;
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
