#pragma once

#include <filesystem>
#include <string_view>

#include "framework/core/app_paths.h"
#include "framework/result.h"

namespace korvi::database {

using framework::Result;

// Where the data store lives. Building it creates nothing; each command creates what it needs.
struct StoragePaths {
  std::filesystem::path data_dir;
  std::filesystem::path database_file;
  std::filesystem::path backups_dir;
  std::filesystem::path daily_backups_dir;
};

// The four paths under a given application folder.
StoragePaths storage_paths_in(const std::filesystem::path& data_dir);

// Resolves the application data folder: "Could not resolve app data directory: " + cause.
Result<StoragePaths> storage_paths(const framework::AppPaths& paths);

// The database file for the transaction commands: resolves the configuration folder (the same
// folder as the data folder) and creates it with its parents.
Result<std::filesystem::path> database_file_path(const framework::AppPaths& paths);

// The file itself, as long as its name is valid UTF-8: else "Could not build database path.".
Result<std::filesystem::path> checked_database_path(const std::filesystem::path& file);

bool is_valid_utf8(std::string_view text);

// Creates a folder with its parents; the error is the prefix followed by the system's text.
Result<void> create_folder(const std::filesystem::path& folder, std::string_view error_prefix);

}  // namespace korvi::database
