#include "src/commands/database/backup_writer.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>
#include <thread>

#include "framework/json/json_value.h"
#include "src/commands/database/backup_rotation.h"
#include "src/commands/database/backup_timestamps.h"
#include "src/commands/database/database_integrity.h"
#include "src/commands/database/sqlite_connection.h"

namespace korvi::database {
namespace {

constexpr std::string_view kCopyFailed = "Could not create local data backup: ";

// A copy under construction: a name that no backup listing takes (it does not end in ".db"),
// removed with the engine's side files unless it was renamed into place.
class PartialBackup {
 public:
  static Result<PartialBackup> reserve(const std::filesystem::path& final_path) {
    std::string pattern = final_path.string() + ".partial-XXXXXX";
    const int descriptor = ::mkstemp(pattern.data());
    if (descriptor < 0) return std::unexpected(std::string(kCopyFailed) + std::strerror(errno));
    ::close(descriptor);
    return PartialBackup(pattern);
  }
  PartialBackup(PartialBackup&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
  }
  PartialBackup(const PartialBackup&) = delete;
  PartialBackup& operator=(const PartialBackup&) = delete;
  PartialBackup& operator=(PartialBackup&&) = delete;
  ~PartialBackup() {
    if (path_.empty()) return;
    std::error_code ignored;
    for (const char* suffix : {"", "-journal", "-wal", "-shm"}) {
      std::filesystem::remove(path_.string() + suffix, ignored);
    }
  }

  const std::filesystem::path& path() const { return path_; }

  Result<void> move_to(const std::filesystem::path& final_path) {
    std::error_code error;
    std::filesystem::rename(path_, final_path, error);
    if (error) return std::unexpected(std::string(kCopyFailed) + error.message());
    path_.clear();
    return {};
  }

 private:
  explicit PartialBackup(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

// A backup is given its name only once its bytes are on disk.
Result<void> flush_to_disk(const std::filesystem::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::unexpected(std::string(kCopyFailed) + std::strerror(errno));
  const int flushed = ::fsync(descriptor);
  const int error = errno;
  ::close(descriptor);
  if (flushed != 0) return std::unexpected(std::string(kCopyFailed) + std::strerror(error));
  return {};
}

// SQLite's online backup takes the pages under one read lock, so the copy is a consistent
// snapshot even while other connections write.
Result<void> copy_consistently(const std::filesystem::path& source_file,
                               const std::filesystem::path& target_file) {
  auto source = Connection::open_existing(source_file);
  if (!source) return std::unexpected(std::string(kCopyFailed) + source.error().text);
  auto target = Connection::open_or_create(target_file);
  if (!target) return std::unexpected(std::string(kCopyFailed) + target.error().text);
  // The copy has a name no listing takes until it is checked and renamed, so it needs no journal
  // of its own; it is flushed to disk once, before the rename.
  if (auto fast = target->execute("PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF"); !fast) {
    return std::unexpected(std::string(kCopyFailed) + fast.error().text);
  }
  sqlite3_backup* backup = sqlite3_backup_init(target->handle(), "main", source->handle(), "main");
  if (backup == nullptr)
    return std::unexpected(std::string(kCopyFailed) + sqlite3_errmsg(target->handle()));
  // One step copies every page; a lock held by a writer is waited for by the busy timeout.
  const int code = sqlite3_backup_step(backup, -1);
  sqlite3_backup_finish(backup);
  if (code != SQLITE_DONE) {
    const int reported = sqlite3_errcode(target->handle());
    return std::unexpected(std::string(kCopyFailed) + (reported != SQLITE_OK
                                                           ? sqlite3_errmsg(target->handle())
                                                           : sqlite3_errstr(code)));
  }
  return {};
}

Result<void> write_text_file(const std::filesystem::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out)
    return std::unexpected("Could not write backup metadata: " + std::string(std::strerror(errno)));
  out << text;
  out.close();
  if (!out)
    return std::unexpected("Could not write backup metadata: " + std::string(std::strerror(errno)));
  return {};
}

}  // namespace

std::string backup_metadata_text(const BackupMetadata& metadata) {
  using framework::json::Value;
  return framework::json::write_pretty(Value::object({{"createdAt", metadata.created_at},
                                                      {"sourceDbPath", metadata.source_db_path},
                                                      {"backupPath", metadata.backup_path},
                                                      {"integrityStatus", "ok"},
                                                      {"appVersion", kAppVersion},
                                                      {"schemaVersion", nullptr},
                                                      {"reason", metadata.reason}}));
}

Result<std::filesystem::path> write_database_backup(const StoragePaths& paths,
                                                    std::string_view reason) {
  if (auto checked = check_database_integrity(paths.database_file); !checked) {
    return std::unexpected(std::move(checked.error()));
  }
  return write_backup_of_checked_database(paths, reason);
}

Result<std::filesystem::path> write_backup_of_checked_database(const StoragePaths& paths,
                                                               std::string_view reason) {
  if (auto created = create_folder(paths.daily_backups_dir, "Could not prepare backup folder: ");
      !created) {
    return std::unexpected(std::move(created.error()));
  }
  const std::string stamp = local_timestamp();
  const auto backup_path = paths.daily_backups_dir / ("korvi-backup-" + stamp + ".db");
  const auto sidecar_path = paths.daily_backups_dir / ("korvi-backup-" + stamp + ".json");

  auto partial = PartialBackup::reserve(backup_path);
  if (!partial) return std::unexpected(std::move(partial.error()));
  if (auto copied = copy_consistently(paths.database_file, partial->path()); !copied) {
    return std::unexpected(std::move(copied.error()));
  }
  // Only a copy that is on disk and passes the check itself is given a backup's name. The disk
  // writes while the check reads the copy from memory.
  Result<void> flushed;
  std::thread flusher([&] { flushed = flush_to_disk(partial->path()); });
  auto checked = check_database_integrity(partial->path());
  flusher.join();
  if (!checked) return std::unexpected(std::move(checked.error()));
  if (!flushed) return std::unexpected(std::move(flushed.error()));
  if (auto moved = partial->move_to(backup_path); !moved)
    return std::unexpected(std::move(moved.error()));

  const BackupMetadata metadata{format_rfc3339_utc(std::chrono::system_clock::now()),
                                paths.database_file.string(), backup_path.string(),
                                std::string(reason)};
  if (auto written = write_text_file(sidecar_path, backup_metadata_text(metadata)); !written) {
    return std::unexpected(std::move(written.error()));
  }
  if (auto rotated = rotate_old_backups(paths.daily_backups_dir); !rotated) {
    return std::unexpected(std::move(rotated.error()));
  }
  return backup_path;
}

void remove_abandoned_partial_backups(const StoragePaths& paths) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(paths.daily_backups_dir, error), end;
       !error && it != end; it.increment(error)) {
    if (it->path().filename().string().find(".db.partial-") == std::string::npos) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) std::filesystem::remove(it->path(), ignored);
  }
}

}  // namespace korvi::database
