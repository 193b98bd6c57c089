#include "src/command_table.h"
#include "src/commands/database/database_preflight.h"
#include "src/commands/database/database_restore.h"
#include "src/commands/database/database_schema_migrations.h"
#include "src/commands/database/folder_commands.h"
#include "src/commands/database/project_deletion.h"

namespace korvi {
namespace {

// A body that answers nothing replies JSON null.
Result<Value> null_reply(Result<void> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return Value();
}

Result<Value> report_reply(Result<database::DatabaseHealthReport> report) {
  if (!report) return std::unexpected(std::move(report.error()));
  return database::serialize_database_health_report(*report);
}

Result<Value> dispatch_open_database_folder(const ArgumentReader&, framework::AppHandle& app) {
  return null_reply(database::open_database_folder(app.paths()));
}

}  // namespace

std::vector<CommandEntry> database_command_arms() {
  return {
      {"create_database_backup", CommandMode::async,
       [](const ArgumentReader& args, framework::AppHandle& app) -> Result<Value> {
         auto reason = args.text("reason");
         if (!reason) return std::unexpected(std::move(reason.error()));
         return report_reply(database::create_database_backup(app.paths(), *reason));
       }},
      {"database_preflight_check", CommandMode::async,
       [](const ArgumentReader&, framework::AppHandle& app) {
         return report_reply(database::database_preflight_check(app.paths()));
       }},
      {"delete_project_transaction", CommandMode::async,
       [](const ArgumentReader& args, framework::AppHandle& app) -> Result<Value> {
         auto project_id = args.text("projectId");
         if (!project_id) return std::unexpected(std::move(project_id.error()));
         return null_reply(database::delete_project_transaction(app.paths(), *project_id));
       }},
      {"open_database_backup_folder", CommandMode::sync,
       [](const ArgumentReader&, framework::AppHandle& app) {
         return null_reply(database::open_database_backup_folder(app.paths()));
       }},
      {"open_database_folder", CommandMode::sync, dispatch_open_database_folder},
      {"restore_latest_database_backup", CommandMode::async,
       [](const ArgumentReader&, framework::AppHandle& app) {
         return report_reply(database::restore_latest_database_backup(app.paths()));
       }},
      {"run_korvi_database_migrations", CommandMode::async,
       [](const ArgumentReader&, framework::AppHandle& app) {
         return null_reply(database::run_korvi_database_migrations(app.paths()));
       }},
  };
}

}  // namespace korvi
