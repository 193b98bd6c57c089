#include "framework/sql/statement_runner.h"

#include <limits>
#include <string>
#include <vector>

#include "framework/sql/database_error.h"
#include "framework/sql/parameter_binding.h"
#include "framework/sql/sqlite_connection.h"

namespace framework::sql {
namespace {

json::Value column_value(sqlite3_stmt* stmt, int column) {
  switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
      return json::Value(static_cast<long long>(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
      return json::Value(sqlite3_column_double(stmt, column));
    case SQLITE_TEXT: {
      const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
      return json::Value(
          std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column))));
    }
    case SQLITE_BLOB: {
      const auto* bytes = static_cast<const unsigned char*>(sqlite3_column_blob(stmt, column));
      const int size = sqlite3_column_bytes(stmt, column);
      json::Array array;
      array.reserve(static_cast<std::size_t>(size));
      for (int i = 0; i < size; ++i) array.emplace_back(static_cast<int>(bytes[i]));
      return json::Value(std::move(array));
    }
    default:
      return json::Value();
  }
}

// Prepares, binds and steps each statement of the text in turn, handing every result row to
// `on_row` and every finished statement to `on_done`.
template <class OnRow, class OnDone>
Result<void> run_statements(sqlite3* db, std::string_view query, const json::Array& values,
                            OnRow on_row, OnDone on_done) {
  if (query.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    return std::unexpected(database_error_text(SQLITE_TOOBIG, sqlite3_errstr(SQLITE_TOOBIG)));
  }
  const char* next = query.data();
  const char* const end = query.data() + query.size();
  std::size_t next_positional = 0;
  while (next < end) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int prepared = sqlite3_prepare_v2(db, next, static_cast<int>(end - next), &raw, &tail);
    SqliteStatement stmt(raw);
    if (prepared != SQLITE_OK) return std::unexpected(database_error_text(db));
    next = tail;
    if (!stmt.get()) continue;  // only whitespace or a comment was left
    if (auto bound = bind_values(stmt.get(), values, next_positional); !bound) return bound;
    const sqlite3_int64 changes_before = sqlite3_total_changes64(db);
    for (;;) {
      const int stepped = sqlite3_step(stmt.get());
      if (stepped == SQLITE_DONE) break;
      if (stepped != SQLITE_ROW) return std::unexpected(database_error_text(db));
      on_row(stmt.get());
    }
    // sqlite3_changes keeps the count of the last INSERT, UPDATE or DELETE, so a statement that
    // changed nothing (a PRAGMA, a SELECT) must not report it again.
    on_done(sqlite3_total_changes64(db) != changes_before ? sqlite3_changes64(db) : 0);
  }
  return {};
}

}  // namespace

Result<ExecuteResult> execute_statements(sqlite3* db, std::string_view query,
                                         const json::Array& values) {
  ExecuteResult result;
  auto ran = run_statements(
      db, query, values, [](sqlite3_stmt*) {},
      [&](sqlite3_int64 changes) { result.rows_affected += static_cast<std::uint64_t>(changes); });
  if (!ran) return std::unexpected(ran.error());
  result.last_insert_id = sqlite3_last_insert_rowid(db);
  return result;
}

Result<json::Value> select_rows(sqlite3* db, std::string_view query, const json::Array& values) {
  json::Array rows;
  std::vector<std::string> names;
  sqlite3_stmt* named_for = nullptr;
  auto ran = run_statements(
      db, query, values,
      [&](sqlite3_stmt* stmt) {
        const int columns = sqlite3_column_count(stmt);
        if (stmt != named_for) {
          names.clear();
          for (int i = 0; i < columns; ++i) {
            const char* name = sqlite3_column_name(stmt, i);
            names.emplace_back(name ? name : "");
          }
          named_for = stmt;
        }
        json::Object row;
        row.reserve(static_cast<std::size_t>(columns));
        for (int i = 0; i < columns; ++i)
          row.push_back({names[static_cast<std::size_t>(i)], column_value(stmt, i)});
        rows.emplace_back(std::move(row));
      },
      [&](sqlite3_int64) { named_for = nullptr; });
  if (!ran) return std::unexpected(ran.error());
  return json::Value(std::move(rows));
}

}  // namespace framework::sql
