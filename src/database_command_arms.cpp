#include "src/command_table.h"
#include "src/commands/database/database_schema_migrations.h"

namespace korvi {
namespace {

// A body that answers nothing replies JSON null.
Result<Value> null_reply(Result<void> done) {
  if (!done) return std::unexpected(std::move(done.error()));
  return Value();
}

}  // namespace

std::vector<CommandEntry> database_command_arms() {
  return {
      {"run_korvi_database_migrations", CommandMode::async,
       [](const ArgumentReader&, framework::AppHandle& app) {
         return null_reply(database::run_korvi_database_migrations(app.paths()));
       }},
  };
}

}  // namespace korvi
