#include "src/invoke_handler.h"

#include <algorithm>

#include "src/app_info.h"
#include "src/command_table.h"

namespace korvi {

framework::json::Value serialize_app_info() {
  return Value::object({{"name", kProductName}, {"version", kVersion}});
}

const std::vector<CommandEntry>& command_table() {
  static const std::vector<CommandEntry> table = [] {
    std::vector<CommandEntry> entries;
    entries.push_back({"app_info", CommandMode::reply,
                       [](const ArgumentReader&, framework::AppHandle&) -> Result<Value> { return serialize_app_info(); }});
    for (auto family : {export_command_arms, database_command_arms, dashboard_command_arms}) {
      for (auto& entry : family()) entries.push_back(std::move(entry));
    }
    return entries;
  }();
  return table;
}

namespace {

void answer(const framework::Reply& reply, Result<Value> result) {
  if (result) {
    reply.resolve(std::move(*result));
  } else {
    reply.reject(Value(std::move(result.error())));
  }
}

// Runs one arm and answers its reply; an exception inside a body becomes an error reply.
void run_arm(const CommandEntry& entry, const framework::CommandRequest& request, framework::AppHandle& app) {
  try {
    ArgumentReader args(entry.name, request.payload);
    answer(request.reply, entry.arm(args, app));
  } catch (const std::exception& failure) {
    request.reply.reject_with(std::string("command ") + std::string(entry.name) + " failed: " + failure.what());
  } catch (...) {
    request.reply.reject_with(std::string("command ") + std::string(entry.name) + " failed");
  }
}

}  // namespace

bool invoke_handler(framework::CommandRequest& request, framework::AppHandle& app) {
  const auto& table = command_table();
  auto found = std::find_if(table.begin(), table.end(), [&](const CommandEntry& e) { return e.name == request.name; });
  if (found == table.end()) return false;
  const CommandEntry& entry = *found;
  switch (entry.mode) {
    case CommandMode::reply:
      run_arm(entry, request, app);
      break;
    case CommandMode::sync:
      app.run_exclusive([&entry, request = std::move(request), &app] { run_arm(entry, request, app); });
      break;
    case CommandMode::async:
      app.runtime().spawn([&entry, request = std::move(request), &app] { run_arm(entry, request, app); });
      break;
  }
  return true;
}

}  // namespace korvi
