#include "framework/host/sql_service.h"

#include "framework/host/command_arguments.h"

namespace framework {
namespace {

void answer(const Reply& reply, Result<json::Value> result) {
  if (result) {
    reply.resolve(std::move(*result));
  } else {
    reply.reject_with(std::move(result.error()));
  }
}

}  // namespace

Result<void> SqlService::setup(Application& app, const json::Value& settings) {
  registry_ = std::make_shared<sql::SqlPoolRegistry>(app.paths());
  const json::Value* preload = settings.find("preload");
  if (!preload || !preload->is_array()) return {};
  for (const json::Value& db : preload->as_array()) {
    if (!db.is_string()) return std::unexpected(std::string("preload entries must be connection strings"));
    Result<std::string> loaded = std::unexpected(std::string());
    // The pool exists before any window does: set-up waits for it on the task runtime.
    app.runtime().block_on([&] { loaded = registry_->load(db.as_string()); });
    if (!loaded) return std::unexpected(loaded.error());
  }
  return {};
}

bool SqlService::handle(Application& app, const std::string& command, CommandRequest& request) {
  if (command != "load" && command != "execute" && command != "select" && command != "close") return false;
  // Database work never runs on the main loop.
  app.runtime().spawn([registry = registry_, command, request = std::move(request)] {
    CommandArguments args(request);
    if (command == "close") {
      auto db = args.optional_text("db");
      if (!db) return request.reply.reject_with(db.error());
      auto closed = registry->close(*db);
      return answer(request.reply, closed ? Result<json::Value>(json::Value(*closed)) : std::unexpected(closed.error()));
    }
    auto db = args.text("db");
    if (!db) return request.reply.reject_with(db.error());
    if (command == "load") {
      auto loaded = registry->load(*db);
      return answer(request.reply, loaded ? Result<json::Value>(json::Value(*loaded)) : std::unexpected(loaded.error()));
    }
    auto query = args.text("query");
    if (!query) return request.reply.reject_with(query.error());
    json::Value values = args.value("values");
    if (!values.is_null() && !values.is_array()) {
      return request.reply.reject_with(args.error("values", "expected an array of values"));
    }
    const json::Array empty;
    const json::Array& bound = values.is_array() ? values.as_array() : empty;
    if (command == "execute") {
      auto result = registry->execute(*db, *query, bound);
      return answer(request.reply, result ? Result<json::Value>(sql::to_json(*result)) : std::unexpected(result.error()));
    }
    answer(request.reply, registry->select(*db, *query, bound));
  });
  return true;
}

void SqlService::on_exit(Application& app) {
  if (registry_) app.runtime().block_on([registry = registry_] { registry->close_all(); });
}

}  // namespace framework
