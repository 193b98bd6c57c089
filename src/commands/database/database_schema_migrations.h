#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "framework/core/app_paths.h"
#include "framework/result.h"

namespace korvi::database {

using framework::Result;

struct DatabaseMigration {
  std::int64_t version;
  std::string_view description;
  std::string_view sql;
};

// The schema of korvi.db as 15 steps in version order.
const std::vector<DatabaseMigration>& database_migrations();

// Brings the file up to the newest version; every version with its bookkeeping row in one
// transaction. The file must exist and pass the integrity check.
Result<void> migrate_database(const std::filesystem::path& file);

// The command: prepares the data folder, then migrates korvi.db in it.
Result<void> run_korvi_database_migrations(const framework::AppPaths& paths);

}  // namespace korvi::database
