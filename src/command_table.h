#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "framework/core/app_handle.h"
#include "src/argument_reader.h"

namespace korvi {

enum class CommandMode {
  reply,  // answered by the dispatcher itself
  sync,   // arguments read and body run inside the dispatch, in the framework's exclusive order
  async,  // a task on the runtime reads the arguments and runs the body
};

// Reads the command's arguments in its order and runs its body.
using CommandArm = std::function<Result<Value>(const ArgumentReader& args, framework::AppHandle& app)>;

struct CommandEntry {
  std::string_view name;
  CommandMode mode;
  CommandArm arm;
};

// Each family of commands lists its own arms.
std::vector<CommandEntry> database_command_arms();
std::vector<CommandEntry> dashboard_command_arms();
std::vector<CommandEntry> export_command_arms();

// Every command of the program, `app_info` first.
const std::vector<CommandEntry>& command_table();

}  // namespace korvi
