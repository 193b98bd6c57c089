#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "framework/result.h"

namespace korvi::database {

using framework::Result;

// What the engine said when a call failed: its primary result code and its message.
struct SqliteFailure {
  int code = SQLITE_ERROR;
  std::string text;

  // Only these two codes mean the file itself is bad; busy, locked or unopenable files are not.
  bool damaged() const { return code == SQLITE_CORRUPT || code == SQLITE_NOTADB; }
};

template <class T>
using SqliteResult = std::expected<T, SqliteFailure>;

inline constexpr int kBusyTimeoutMilliseconds = 5000;

// One owned connection. Files are opened by plain path, never through URI parsing, so folder
// names holding "?", "#" or "%" name the file they say.
class Connection {
 public:
  // Opens an existing file for reading and writing (never creates it), with foreign keys enforced
  // and a 5,000 ms busy timeout.
  static SqliteResult<Connection> open_existing(const std::filesystem::path& file);
  // As above, but creates the file when it is missing (backup copies only).
  static SqliteResult<Connection> open_or_create(const std::filesystem::path& file);

  Connection(Connection&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
  Connection& operator=(Connection&& other) noexcept;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection();

  sqlite3* handle() const { return handle_; }
  // Runs every statement of the text in order.
  SqliteResult<void> execute(const std::string& sql);
  SqliteFailure last_failure(int code) const;

 private:
  explicit Connection(sqlite3* handle) : handle_(handle) {}
  static SqliteResult<Connection> open(const std::filesystem::path& file, int flags);
  sqlite3* handle_ = nullptr;
};

// One prepared statement; parameters are numbered from 1.
class Statement {
 public:
  static SqliteResult<Statement> prepare(Connection& connection, std::string_view sql);

  Statement(Statement&& other) noexcept
      : connection_(other.connection_), handle_(std::exchange(other.handle_, nullptr)) {}
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement& operator=(Statement&&) = delete;
  ~Statement();

  SqliteResult<void> bind_text(int index, std::string_view text);
  SqliteResult<void> bind_optional_text(int index, const std::optional<std::string>& text);
  SqliteResult<void> bind_integer(int index, std::int64_t value);
  SqliteResult<void> bind_real(int index, double value);
  SqliteResult<void> bind_boolean(int index, bool value) {
    return bind_integer(index, value ? 1 : 0);
  }
  // True while a row is there, false when the statement has finished.
  SqliteResult<bool> step();
  // Runs the statement to its end.
  SqliteResult<void> run();
  // Makes the statement ready for the next set of parameters.
  void reset();
  std::string column_text(int column) const;

 private:
  Statement(Connection& connection, sqlite3_stmt* handle)
      : connection_(&connection), handle_(handle) {}
  SqliteResult<void> checked(int code);
  Connection* connection_;
  sqlite3_stmt* handle_ = nullptr;
};

// A transaction that is rolled back unless it was committed.
class Transaction {
 public:
  // `begin` is "BEGIN" or "BEGIN IMMEDIATE".
  static SqliteResult<Transaction> begin(Connection& connection, const char* begin = "BEGIN");

  Transaction(Transaction&& other) noexcept
      : connection_(other.connection_), open_(std::exchange(other.open_, false)) {}
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  Transaction& operator=(Transaction&&) = delete;
  ~Transaction();

  SqliteResult<void> commit();

 private:
  explicit Transaction(Connection& connection) : connection_(&connection), open_(true) {}
  Connection* connection_;
  bool open_ = false;
};

// The texts with which one command reports the steps of opening its connection.
struct ConnectionTexts {
  std::string_view open_failed;
  std::string_view busy_timeout_failed;
  std::string_view foreign_keys_failed;
};

// Opens an existing file and runs "PRAGMA busy_timeout = 5000" and "PRAGMA foreign_keys = ON",
// each failure reported as its prefix followed by the engine's text.
Result<Connection> open_configured_connection(const std::filesystem::path& file,
                                              const ConnectionTexts& texts);

}  // namespace korvi::database
