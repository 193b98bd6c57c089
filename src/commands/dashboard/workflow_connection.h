#pragma once

#include "framework/core/app_paths.h"
#include "framework/result.h"
#include "src/commands/database/sqlite_connection.h"

namespace korvi::dashboard {

// A connection of its own to the database file with the busy timeout and foreign keys set, as
// both dashboard transactions open it (with their error prefixes).
framework::Result<database::Connection> open_workflow_connection(const framework::AppPaths& paths);

}  // namespace korvi::dashboard
