#include "src/command_table.h"
#include "src/commands/database/database_preflight.h"
#include "src/commands/database/database_restore.h"
#include "src/commands/database/database_schema_migrations.h"
#include "src/commands/database/folder_commands.h"
#include "src/commands/database/project_deletion.h"
#include "src/commands/database/project_page_records.h"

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

Result<Value> records_reply(Result<std::vector<database::PageRecord>> records,
                            bool with_values = true) {
  if (!records) return std::unexpected(std::move(records.error()));
  return database::serialize_page_records(*records, with_values);
}

Result<std::vector<std::string>> read_keys(const Value& value) {
  return read_list<std::string>(value, read_text);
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
      {"delete_project_page_records", CommandMode::async,
       [](const ArgumentReader& args, framework::AppHandle& app) -> Result<Value> {
         auto project_id = args.text("projectId");
         if (!project_id) return std::unexpected(std::move(project_id.error()));
         auto keys = args.required("keys", read_keys);
         if (!keys) return std::unexpected(std::move(keys.error()));
         return null_reply(database::delete_project_page_records(app.paths(), *project_id, *keys));
       }},
      {"list_project_page_records", CommandMode::async,
       [](const ArgumentReader&, framework::AppHandle& app) {
         return records_reply(database::list_project_page_records(app.paths()), false);
       }},
      {"open_database_backup_folder", CommandMode::sync,
       [](const ArgumentReader&, framework::AppHandle& app) {
         return null_reply(database::open_database_backup_folder(app.paths()));
       }},
      {"open_database_folder", CommandMode::sync, dispatch_open_database_folder},
      {"read_project_page_records", CommandMode::async,
       [](const ArgumentReader& args, framework::AppHandle& app) -> Result<Value> {
         auto project_id = args.optional_text("projectId");
         if (!project_id) return std::unexpected(std::move(project_id.error()));
         auto key_prefix = args.optional_text("keyPrefix");
         if (!key_prefix) return std::unexpected(std::move(key_prefix.error()));
         return records_reply(database::read_project_page_records(
             app.paths(), project_id->value_or(""), key_prefix->value_or("")));
       }},
      {"restore_latest_database_backup", CommandMode::async,
       [](const ArgumentReader&, framework::AppHandle& app) {
         return report_reply(database::restore_latest_database_backup(app.paths()));
       }},
      {"run_korvi_database_migrations", CommandMode::async,
       [](const ArgumentReader&, framework::AppHandle& app) {
         return null_reply(database::run_korvi_database_migrations(app.paths()));
       }},
      {"store_project_page_records", CommandMode::async,
       [](const ArgumentReader& args, framework::AppHandle& app) -> Result<Value> {
         auto project_id = args.text("projectId");
         if (!project_id) return std::unexpected(std::move(project_id.error()));
         auto records = args.required("records", database::read_page_records);
         if (!records) return std::unexpected(std::move(records.error()));
         return records_reply(
             database::store_project_page_records(app.paths(), *project_id, *records));
       }},
  };
}

}  // namespace korvi
