#include <string>

#include "src/commands/dashboard/dashboard_transactions.h"
#include "src/commands/dashboard/workflow_connection.h"

namespace korvi::dashboard {

framework::Result<void> delete_dashboard_template_transaction(const framework::AppPaths& paths,
                                                              std::string_view template_id) {
  auto connection = open_workflow_connection(paths);
  if (!connection) return std::unexpected(std::move(connection.error()));

  auto transaction = database::Transaction::begin(*connection);
  if (!transaction)
    return std::unexpected("Could not begin workflow delete transaction: " +
                           transaction.error().text);
  // Projects keep their own updated_at: losing the template is not an edit of the project.
  for (std::string_view sql :
       {"UPDATE projects SET dashboard_template_id = NULL WHERE dashboard_template_id = ?",
        "DELETE FROM dashboard_buttons WHERE template_id = ?",
        "DELETE FROM dashboard_sections WHERE template_id = ?",
        "DELETE FROM dashboard_templates WHERE id = ?"}) {
    auto statement = database::Statement::prepare(*connection, sql);
    database::SqliteResult<void> done;
    if (!statement) {
      done = std::unexpected(std::move(statement.error()));
    } else {
      done = statement->bind_text(1, template_id);
      if (done) done = statement->run();
    }
    if (!done)
      return std::unexpected("Could not delete workflow transaction: " + done.error().text);
  }
  if (auto committed = transaction->commit(); !committed) {
    return std::unexpected("Could not commit workflow delete transaction: " +
                           committed.error().text);
  }
  return {};
}

}  // namespace korvi::dashboard
