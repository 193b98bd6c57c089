#include "src/commands/database/project_page_records.h"

#include <array>
#include <set>

#include "src/commands/database/sqlite_connection.h"
#include "src/commands/database/storage_paths.h"
#include "src/commands/record_reader.h"

namespace korvi::database {
namespace {

using framework::json::Array;
using framework::json::Value;

constexpr std::array<RecordField, 3> kRecordFields = {{
    {"key", true},
    {"value", true},
    {"storedAt", true},
}};

Result<PageRecord> read_page_record(const Value& value) {
  PageRecord record;
  auto read = read_record(value, RecordShape{"struct PageRecordPayload", kRecordFields},
                          [&](std::size_t index, const Value& field) -> Result<void> {
                            switch (index) {
                              case 0:
                                return assign(record.key, read_text(field));
                              case 1:
                                return assign(record.value, read_text(field));
                              default:
                                return assign(record.stored_at, read_text(field));
                            }
                          });
  if (!read) return std::unexpected(std::move(read.error()));
  if (record.key.empty()) return std::unexpected(std::string("a record needs a key"));
  return record;
}

Result<Connection> open_records_connection(const framework::AppPaths& paths) {
  auto file = database_file_path(paths);
  if (!file) return std::unexpected(std::move(file.error()));
  return open_configured_connection(*file, {"Could not open project records database connection: ",
                                            "Could not configure SQLite busy timeout: ",
                                            "Could not enable SQLite foreign keys: "});
}

std::string failed(std::string_view what, const SqliteFailure& failure) {
  return std::string(what) + failure.text;
}

// Runs a select whose columns are project id, key, value, stored at (value may be a constant),
// with its parameters bound in order.
Result<std::vector<PageRecord>> select_records(Connection& connection, std::string_view sql,
                                               const std::vector<std::string_view>& parameters) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement)
    return std::unexpected(failed("Could not read project records: ", statement.error()));
  for (std::size_t index = 0; index < parameters.size(); ++index) {
    if (auto bound = statement->bind_text(static_cast<int>(index + 1), parameters[index]); !bound)
      return std::unexpected(failed("Could not read project records: ", bound.error()));
  }
  std::vector<PageRecord> rows;
  while (true) {
    auto row = statement->step();
    if (!row) return std::unexpected(failed("Could not read project records: ", row.error()));
    if (!*row) break;
    rows.push_back({statement->column_text(0), statement->column_text(1), statement->column_text(2),
                    statement->column_text(3)});
  }
  return rows;
}

}  // namespace

Result<std::vector<PageRecord>> read_page_records(const Value& value) {
  auto records = read_list<PageRecord>(value, read_page_record);
  if (!records) return records;
  std::set<std::string> seen;
  for (const PageRecord& record : *records) {
    if (!seen.insert(record.key).second)
      return std::unexpected("the key `" + record.key + "` is given twice");
  }
  return records;
}

Result<std::vector<PageRecord>> store_project_page_records(const framework::AppPaths& paths,
                                                           std::string_view project_id,
                                                           const std::vector<PageRecord>& records) {
  if (project_id.empty())
    return std::unexpected(std::string("Could not store project records: no project"));
  auto connection = open_records_connection(paths);
  if (!connection) return std::unexpected(std::move(connection.error()));
  {
    auto transaction = Transaction::begin(*connection, "BEGIN IMMEDIATE");
    if (!transaction)
      return std::unexpected(
          failed("Could not begin project records transaction: ", transaction.error()));
    auto insert = Statement::prepare(
        *connection,
        "INSERT INTO project_page_records (project_id, key, value, stored_at) VALUES (?, ?, ?, ?) "
        "ON CONFLICT(project_id, key) DO UPDATE SET value = excluded.value, "
        "stored_at = excluded.stored_at");
    if (!insert)
      return std::unexpected(failed("Could not store project records: ", insert.error()));
    for (const PageRecord& record : records) {
      insert->reset();
      auto done = insert->bind_text(1, project_id);
      if (done) done = insert->bind_text(2, record.key);
      if (done) done = insert->bind_text(3, record.value);
      if (done) done = insert->bind_text(4, record.stored_at);
      if (done) done = insert->run();
      if (!done) return std::unexpected(failed("Could not store project records: ", done.error()));
    }
    if (auto committed = transaction->commit(); !committed)
      return std::unexpected(
          failed("Could not commit project records transaction: ", committed.error()));
  }
  auto stored = select_records(
      *connection,
      "SELECT project_id, key, value, stored_at FROM project_page_records WHERE project_id = ? "
      "ORDER BY key",
      {project_id});
  if (!stored) return stored;
  std::set<std::string> asked;
  for (const PageRecord& record : records) asked.insert(record.key);
  std::erase_if(*stored, [&](const PageRecord& row) { return !asked.contains(row.key); });
  return stored;
}

Result<std::vector<PageRecord>> read_project_page_records(const framework::AppPaths& paths,
                                                          std::string_view project_id,
                                                          std::string_view key_prefix) {
  auto connection = open_records_connection(paths);
  if (!connection) return std::unexpected(std::move(connection.error()));
  // The prefix is compared as bytes, never as a LIKE pattern: ids may hold "%" or "_".
  return select_records(
      *connection,
      "SELECT project_id, key, value, stored_at FROM project_page_records "
      "WHERE (?1 = '' OR project_id = ?1) "
      "AND substr(CAST(key AS BLOB), 1, length(CAST(?2 AS BLOB))) = CAST(?2 AS BLOB) "
      "ORDER BY project_id, key",
      {project_id, key_prefix});
}

Result<std::vector<PageRecord>> list_project_page_records(const framework::AppPaths& paths) {
  auto connection = open_records_connection(paths);
  if (!connection) return std::unexpected(std::move(connection.error()));
  return select_records(*connection,
                        "SELECT project_id, key, '', stored_at FROM project_page_records "
                        "ORDER BY project_id, key",
                        {});
}

Result<void> delete_project_page_records(const framework::AppPaths& paths,
                                         std::string_view project_id,
                                         const std::vector<std::string>& keys) {
  auto connection = open_records_connection(paths);
  if (!connection) return std::unexpected(std::move(connection.error()));
  auto transaction = Transaction::begin(*connection, "BEGIN IMMEDIATE");
  if (!transaction)
    return std::unexpected(
        failed("Could not begin project records transaction: ", transaction.error()));
  auto remove = Statement::prepare(
      *connection, "DELETE FROM project_page_records WHERE project_id = ? AND key = ?");
  if (!remove) return std::unexpected(failed("Could not delete project records: ", remove.error()));
  for (const std::string& key : keys) {
    remove->reset();
    auto done = remove->bind_text(1, project_id);
    if (done) done = remove->bind_text(2, key);
    if (done) done = remove->run();
    if (!done) return std::unexpected(failed("Could not delete project records: ", done.error()));
  }
  if (auto committed = transaction->commit(); !committed)
    return std::unexpected(
        failed("Could not commit project records transaction: ", committed.error()));
  return {};
}

Value serialize_page_records(const std::vector<PageRecord>& records, bool with_values) {
  Array out;
  out.reserve(records.size());
  for (const PageRecord& record : records) {
    Value row = Value::object({{"projectId", record.project_id}, {"key", record.key}});
    if (with_values) row.set("value", record.value);
    row.set("storedAt", record.stored_at);
    out.push_back(std::move(row));
  }
  return Value(std::move(out));
}

}  // namespace korvi::database
