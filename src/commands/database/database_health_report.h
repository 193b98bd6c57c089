#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/json/json_value.h"
#include "src/commands/database/storage_paths.h"

namespace korvi::database {

inline constexpr std::string_view kStatusHealthy = "healthy";
inline constexpr std::string_view kStatusRecoveryRequired = "recoveryRequired";
inline constexpr std::string_view kStatusRestoreFailed = "restoreFailed";

inline constexpr std::string_view kMessageReady = "Local data storage is ready.";
inline constexpr std::string_view kMessageProblem =
    "ZANTROVE detected a problem with local data storage.";
inline constexpr std::string_view kMessageRestored = "Your latest safe backup was restored.";
inline constexpr std::string_view kMessageRestoreFailed =
    "The selected backup could not be restored.";

struct DatabaseHealthReport {
  std::string status;
  std::filesystem::path database_path;
  std::filesystem::path data_folder_path;
  std::filesystem::path backup_folder_path;
  std::optional<std::filesystem::path> latest_backup_path;
  std::optional<std::filesystem::path> moved_corrupt_path;
  std::string message;
};

DatabaseHealthReport build_database_health_report(
    std::string_view status, const StoragePaths& paths,
    std::optional<std::filesystem::path> latest_backup_path,
    std::optional<std::filesystem::path> moved_corrupt_path, std::string_view message);

// The seven keys in their fixed order; absent paths are null.
framework::json::Value serialize_database_health_report(const DatabaseHealthReport& report);

}  // namespace korvi::database
