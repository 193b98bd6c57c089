#include "src/commands/database/sqlite_connection.h"

namespace korvi::database {

SqliteResult<Connection> Connection::open(const std::filesystem::path& file, int flags) {
  sqlite3* handle = nullptr;
  const int code = sqlite3_open_v2(file.c_str(), &handle, flags, nullptr);
  if (code != SQLITE_OK) {
    SqliteFailure failure{code & 0xff, handle ? sqlite3_errmsg(handle) : sqlite3_errstr(code)};
    sqlite3_close_v2(handle);
    return std::unexpected(std::move(failure));
  }
  Connection connection(handle);
  sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);
  sqlite3_db_config(handle, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
  return connection;
}

SqliteResult<Connection> Connection::open_existing(const std::filesystem::path& file) {
  return open(file, SQLITE_OPEN_READWRITE);
}

SqliteResult<Connection> Connection::open_or_create(const std::filesystem::path& file) {
  return open(file, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    sqlite3_close_v2(handle_);
    handle_ = std::exchange(other.handle_, nullptr);
  }
  return *this;
}

Connection::~Connection() {
  sqlite3_close_v2(handle_);
}

SqliteFailure Connection::last_failure(int code) const {
  return SqliteFailure{code & 0xff, sqlite3_errmsg(handle_)};
}

SqliteResult<void> Connection::execute(const std::string& sql) {
  const int code = sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr);
  if (code != SQLITE_OK) return std::unexpected(last_failure(code));
  return {};
}

SqliteResult<Statement> Statement::prepare(Connection& connection, std::string_view sql) {
  sqlite3_stmt* handle = nullptr;
  const int code = sqlite3_prepare_v2(connection.handle(), sql.data(), static_cast<int>(sql.size()),
                                      &handle, nullptr);
  if (code != SQLITE_OK) {
    sqlite3_finalize(handle);
    return std::unexpected(connection.last_failure(code));
  }
  return Statement(connection, handle);
}

Statement::~Statement() {
  sqlite3_finalize(handle_);
}

SqliteResult<void> Statement::checked(int code) {
  if (code != SQLITE_OK) return std::unexpected(connection_->last_failure(code));
  return {};
}

SqliteResult<void> Statement::bind_text(int index, std::string_view text) {
  return checked(
      sqlite3_bind_text64(handle_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8));
}

SqliteResult<void> Statement::bind_optional_text(int index,
                                                 const std::optional<std::string>& text) {
  if (!text) return checked(sqlite3_bind_null(handle_, index));
  return bind_text(index, *text);
}

SqliteResult<void> Statement::bind_integer(int index, std::int64_t value) {
  return checked(sqlite3_bind_int64(handle_, index, value));
}

SqliteResult<void> Statement::bind_real(int index, double value) {
  return checked(sqlite3_bind_double(handle_, index, value));
}

SqliteResult<bool> Statement::step() {
  const int code = sqlite3_step(handle_);
  if (code == SQLITE_ROW) return true;
  if (code == SQLITE_DONE) return false;
  return std::unexpected(connection_->last_failure(code));
}

SqliteResult<void> Statement::run() {
  for (;;) {
    auto row = step();
    if (!row) return std::unexpected(std::move(row.error()));
    if (!*row) return {};
  }
}

void Statement::reset() {
  sqlite3_reset(handle_);
  sqlite3_clear_bindings(handle_);
}

std::string Statement::column_text(int column) const {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(handle_, column));
  if (text == nullptr) return {};
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(handle_, column)));
}

SqliteResult<Transaction> Transaction::begin(Connection& connection, const char* begin) {
  if (auto started = connection.execute(begin); !started)
    return std::unexpected(std::move(started.error()));
  return Transaction(connection);
}

Transaction::~Transaction() {
  if (open_ && !sqlite3_get_autocommit(connection_->handle())) {
    sqlite3_exec(connection_->handle(), "ROLLBACK", nullptr, nullptr, nullptr);
  }
}

SqliteResult<void> Transaction::commit() {
  auto committed = connection_->execute("COMMIT");
  if (committed) open_ = false;
  return committed;
}

Result<Connection> open_configured_connection(const std::filesystem::path& file,
                                              const ConnectionTexts& texts) {
  auto connection = Connection::open_existing(file);
  if (!connection) return std::unexpected(std::string(texts.open_failed) + connection.error().text);
  if (auto set = connection->execute("PRAGMA busy_timeout = 5000"); !set) {
    return std::unexpected(std::string(texts.busy_timeout_failed) + set.error().text);
  }
  if (auto set = connection->execute("PRAGMA foreign_keys = ON"); !set) {
    return std::unexpected(std::string(texts.foreign_keys_failed) + set.error().text);
  }
  return std::move(*connection);
}

}  // namespace korvi::database
