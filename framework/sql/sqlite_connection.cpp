#include "framework/sql/sqlite_connection.h"

#include <string>
#include <system_error>
#include <utility>

#include "framework/sql/database_error.h"

namespace framework::sql {

constexpr int busy_timeout_ms = 5000;

Result<SqliteConnection> SqliteConnection::open(const std::filesystem::path& file) {
  // An absolute name never starts with "file:", so SQLite takes it as a path even in a build that
  // reads URIs by default.
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(file, error);
  if (error) return std::unexpected("Could not resolve database path: " + error.message());
  sqlite3* raw = nullptr;
  // No SQLITE_OPEN_CREATE: a pool never brings back a file that was deleted under it. The pool
  // hands a connection to one caller at a time, so SQLite's own per-connection mutex is not needed.
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  SqliteConnection connection(raw);
  if (rc != SQLITE_OK) return std::unexpected(database_error_text(raw));
  sqlite3_extended_result_codes(raw, 1);
  if (sqlite3_busy_timeout(raw, busy_timeout_ms) != SQLITE_OK) {
    return std::unexpected("Could not set the busy timeout: " + database_error_text(raw));
  }
  int enabled = 0;
  if (sqlite3_db_config(raw, SQLITE_DBCONFIG_ENABLE_FKEY, 1, &enabled) != SQLITE_OK ||
      enabled != 1) {
    return std::unexpected("Could not enable foreign keys: " + database_error_text(raw));
  }
  return connection;
}

SqliteConnection& SqliteConnection::operator=(SqliteConnection&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(db_);
    db_ = std::exchange(other.db_, nullptr);
  }
  return *this;
}

SqliteConnection::~SqliteConnection() {
  sqlite3_close_v2(db_);
}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
  if (this != &other) {
    sqlite3_finalize(stmt_);
    stmt_ = std::exchange(other.stmt_, nullptr);
  }
  return *this;
}

}  // namespace framework::sql
