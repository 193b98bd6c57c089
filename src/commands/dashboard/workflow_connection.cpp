#include "src/commands/dashboard/workflow_connection.h"

#include "src/commands/database/storage_paths.h"

namespace korvi::dashboard {

framework::Result<database::Connection> open_workflow_connection(const framework::AppPaths& paths) {
  auto file = database::database_file_path(paths);
  if (!file) return std::unexpected(std::move(file.error()));
  return database::open_configured_connection(
      *file, {"Could not open workflow database connection: ", "Could not configure SQLite busy timeout: ",
              "Could not enable SQLite foreign keys: "});
}

}  // namespace korvi::dashboard
