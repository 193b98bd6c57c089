#include "src/commands/database/folder_commands.h"

#include "src/commands/database/folder_opener.h"
#include "src/commands/database/storage_paths.h"

namespace korvi::database {

framework::Result<void> open_database_folder(const framework::AppPaths& paths) {
  auto storage = storage_paths(paths);
  if (!storage) return std::unexpected(std::move(storage.error()));
  return open_folder(storage->data_dir);
}

framework::Result<void> open_database_backup_folder(const framework::AppPaths& paths) {
  auto storage = storage_paths(paths);
  if (!storage) return std::unexpected(std::move(storage.error()));
  if (auto created = create_folder(storage->backups_dir, "Could not prepare backup folder: ");
      !created) {
    return created;
  }
  return open_folder(storage->backups_dir);
}

}  // namespace korvi::database
