#include "src/commands/database/project_deletion.h"

#include "src/commands/database/sqlite_connection.h"
#include "src/commands/database/storage_paths.h"

namespace korvi::database {
namespace {

SqliteResult<void> run_with_id(Connection& connection, std::string_view sql, std::string_view id) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return std::unexpected(std::move(statement.error()));
  if (auto bound = statement->bind_text(1, id); !bound) return bound;
  return statement->run();
}

}  // namespace

Result<void> delete_project_transaction(const framework::AppPaths& paths,
                                        std::string_view project_id) {
  auto file = database_file_path(paths);
  if (!file) return std::unexpected(std::move(file.error()));
  auto connection = open_configured_connection(
      *file,
      {"Could not open project database connection: ", "Could not configure SQLite busy timeout: ",
       "Could not enable SQLite foreign keys: "});
  if (!connection) return std::unexpected(std::move(connection.error()));

  auto transaction = Transaction::begin(*connection);
  if (!transaction)
    return std::unexpected("Could not begin project delete transaction: " +
                           transaction.error().text);
  for (std::string_view sql :
       {"DELETE FROM project_page_records WHERE project_id = ?",
        "DELETE FROM tags WHERE project_id = ?", "DELETE FROM projects WHERE id = ?"}) {
    if (auto deleted = run_with_id(*connection, sql, project_id); !deleted) {
      return std::unexpected("Could not delete project transaction: " + deleted.error().text);
    }
  }
  if (auto committed = transaction->commit(); !committed) {
    return std::unexpected("Could not commit project delete transaction: " +
                           committed.error().text);
  }
  return {};
}

}  // namespace korvi::database
