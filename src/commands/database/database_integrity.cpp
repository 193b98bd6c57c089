#include "src/commands/database/database_integrity.h"

#include "src/commands/database/sqlite_connection.h"
#include "src/commands/database/storage_paths.h"

namespace korvi::database {
namespace {

std::expected<void, IntegrityFailure> failed(const SqliteFailure& failure,
                                             std::string_view prefix) {
  return std::unexpected(IntegrityFailure{failure.damaged(), std::string(prefix) + failure.text});
}

// Reads the first column of the first row; anything but "ok" names the first problem reported.
std::expected<void, IntegrityFailure> run_check(Connection& connection, const char* pragma,
                                                std::string_view query_failed,
                                                std::string_view answer_prefix) {
  auto statement = Statement::prepare(connection, pragma);
  if (!statement) return failed(statement.error(), query_failed);
  auto row = statement->step();
  if (!row) return failed(row.error(), query_failed);
  const std::string answer = *row ? statement->column_text(0) : std::string();
  if (answer != "ok")
    return std::unexpected(IntegrityFailure{true, std::string(answer_prefix) + answer});
  return {};
}

}  // namespace

std::expected<void, IntegrityFailure> inspect_database_integrity(
    const std::filesystem::path& file) {
  auto path = checked_database_path(file);
  if (!path) return std::unexpected(IntegrityFailure{false, path.error()});
  auto connection = Connection::open_existing(*path);
  if (!connection) return failed(connection.error(), "Could not open local data storage: ");
  if (auto checked = run_check(*connection, "PRAGMA integrity_check",
                               "Could not check local data storage: ", "integrity_check returned ");
      !checked) {
    return checked;
  }
  return run_check(*connection, "PRAGMA quick_check",
                   "Could not quickly check local data storage: ", "quick_check returned ");
}

Result<void> check_database_integrity(const std::filesystem::path& file) {
  auto inspected = inspect_database_integrity(file);
  if (!inspected) return std::unexpected(std::move(inspected.error().text));
  return {};
}

}  // namespace korvi::database
