#pragma once

#include <string_view>

#include "framework/core/app_paths.h"
#include "framework/result.h"
#include "src/commands/database/database_health_report.h"

namespace korvi::database {

// Checks korvi.db before any window uses it: a sound file gets a backup, a damaged one is moved
// aside whole; a busy or unopenable file is an error and stays where it is.
framework::Result<DatabaseHealthReport> database_preflight_check(const framework::AppPaths& paths);

// A backup on demand, labelled with the reason; a damaged file is refused, not moved.
framework::Result<DatabaseHealthReport> create_database_backup(const framework::AppPaths& paths,
                                                               std::string_view reason);

}  // namespace korvi::database
