#include <string>

#include "src/commands/dashboard/dashboard_transactions.h"
#include "src/commands/dashboard/workflow_connection.h"

namespace korvi::dashboard {
namespace {

using database::Connection;
using database::SqliteResult;
using database::Statement;

constexpr std::string_view kSaveFailed = "Could not save workflow buttons transaction: ";

// "INSERT INTO t (id, template_id, <the other fields' columns>, updated_at) VALUES (?, …)".
template <class Record, std::size_t N>
std::string insert_statement(std::string_view table,
                             const std::array<PayloadField<Record>, N>& fields) {
  std::string columns = std::string(fields[0].column) + ", template_id";
  for (std::size_t i = 1; i < N; ++i) columns += ", " + std::string(fields[i].column);
  columns += ", updated_at";
  std::string parameters = "?";
  for (std::size_t i = 1; i < N + 2; ++i) parameters += ", ?";
  return "INSERT INTO " + std::string(table) + " (" + columns + ") VALUES (" + parameters + ")";
}

template <class Record>
SqliteResult<void> bind_field(Statement& statement, int index, const Record& record,
                              const PayloadMember<Record>& member) {
  return std::visit(
      [&](auto pointer) -> SqliteResult<void> {
        const auto& value = record.*pointer;
        using Field = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<Field, std::string>) {
          return statement.bind_text(index, value);
        } else if constexpr (std::is_same_v<Field, std::optional<std::string>>) {
          return statement.bind_optional_text(index, value);
        } else if constexpr (std::is_same_v<Field, std::int64_t>) {
          return statement.bind_integer(index, value);
        } else if constexpr (std::is_same_v<Field, double>) {
          return statement.bind_real(index, value);
        } else {
          return statement.bind_boolean(index, value);
        }
      },
      member);
}

// Inserts every record in list order with one prepared statement: the record's id, the template,
// its other fields in payload order, then the save's time.
template <class Record, std::size_t N>
SqliteResult<void> insert_all(Connection& connection, std::string_view table,
                              const std::array<PayloadField<Record>, N>& fields,
                              const std::vector<Record>& records, std::string_view template_id,
                              std::string_view updated_at) {
  auto statement = Statement::prepare(connection, insert_statement(table, fields));
  if (!statement) return std::unexpected(std::move(statement.error()));
  for (const Record& record : records) {
    statement->reset();
    auto bound = bind_field(*statement, 1, record, fields[0].member);
    if (bound) bound = statement->bind_text(2, template_id);
    for (std::size_t i = 1; bound && i < N; ++i)
      bound = bind_field(*statement, static_cast<int>(i) + 2, record, fields[i].member);
    if (bound) bound = statement->bind_text(static_cast<int>(N) + 2, updated_at);
    if (bound) bound = statement->run();
    if (!bound) return bound;
  }
  return {};
}

SqliteResult<void> delete_elements(Connection& connection, std::string_view sql,
                                   std::string_view template_id) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return std::unexpected(std::move(statement.error()));
  if (auto bound = statement->bind_text(1, template_id); !bound) return bound;
  return statement->run();
}

}  // namespace

framework::Result<void> replace_dashboard_buttons_transaction(
    const framework::AppPaths& paths, std::string_view template_id,
    const std::vector<DashboardButtonPayload>& buttons,
    const std::vector<DashboardSectionPayload>& sections, std::string_view updated_at) {
  auto connection = open_workflow_connection(paths);
  if (!connection) return std::unexpected(std::move(connection.error()));

  auto transaction = database::Transaction::begin(*connection);
  if (!transaction)
    return std::unexpected("Could not begin workflow save transaction: " +
                           transaction.error().text);
  auto saved = delete_elements(*connection, "DELETE FROM dashboard_buttons WHERE template_id = ?",
                               template_id);
  if (saved)
    saved = delete_elements(*connection, "DELETE FROM dashboard_sections WHERE template_id = ?",
                            template_id);
  if (saved)
    saved = insert_all(*connection, "dashboard_sections", section_payload_fields(), sections,
                       template_id, updated_at);
  if (saved)
    saved = insert_all(*connection, "dashboard_buttons", button_payload_fields(), buttons,
                       template_id, updated_at);
  if (!saved) return std::unexpected(std::string(kSaveFailed) + saved.error().text);
  if (auto committed = transaction->commit(); !committed) {
    return std::unexpected("Could not commit workflow save transaction: " + committed.error().text);
  }
  return {};
}

}  // namespace korvi::dashboard
