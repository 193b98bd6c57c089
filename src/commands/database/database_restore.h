#pragma once

#include "framework/core/app_paths.h"
#include "framework/result.h"
#include "src/commands/database/database_health_report.h"

namespace korvi::database {

// Moves whatever stands under korvi.db aside, copies the newest backup that passes the check into
// its place and checks the copy. The backup itself is never changed.
framework::Result<DatabaseHealthReport> restore_latest_database_backup(
    const framework::AppPaths& paths);

}  // namespace korvi::database
