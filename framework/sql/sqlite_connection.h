#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <utility>

#include "framework/result.h"

namespace framework::sql {

// One open SQLite connection, closed when the owner goes. Opening reads nothing from the file:
// a damaged file opens, and its first statement reports the damage.
class SqliteConnection {
 public:
  // Opens an existing file by its plain path (never a URI) for reading and writing, waiting up to
  // 5,000 ms for another connection's lock and enforcing foreign keys. The journal mode is left as
  // SQLite's default rollback journal.
  static Result<SqliteConnection> open(const std::filesystem::path& file);

  SqliteConnection(SqliteConnection&& other) noexcept : db_(std::exchange(other.db_, nullptr)) {}
  SqliteConnection& operator=(SqliteConnection&& other) noexcept;
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;
  ~SqliteConnection();

  sqlite3* handle() const { return db_; }

 private:
  explicit SqliteConnection(sqlite3* db) : db_(db) {}
  sqlite3* db_;
};

// A prepared statement, finalized when the owner goes.
class SqliteStatement {
 public:
  SqliteStatement() = default;
  explicit SqliteStatement(sqlite3_stmt* stmt) : stmt_(stmt) {}
  SqliteStatement(SqliteStatement&& other) noexcept : stmt_(std::exchange(other.stmt_, nullptr)) {}
  SqliteStatement& operator=(SqliteStatement&& other) noexcept;
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement() { sqlite3_finalize(stmt_); }

  sqlite3_stmt* get() const { return stmt_; }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace framework::sql
