#pragma once

#include "framework/core/app_paths.h"
#include "framework/result.h"

namespace korvi::database {

// Shows the application folder in the file manager.
framework::Result<void> open_database_folder(const framework::AppPaths& paths);

// Creates the backups folder when missing and shows it in the file manager.
framework::Result<void> open_database_backup_folder(const framework::AppPaths& paths);

}  // namespace korvi::database
