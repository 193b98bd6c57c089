#pragma once

#include "framework/core/app_handle.h"
#include "framework/core/command.h"

namespace korvi {

// The one dispatcher of the program's own commands. Returns false, leaving the request
// unanswered, when the name is not one of them; the framework then answers "Command … not found".
bool invoke_handler(framework::CommandRequest& request, framework::AppHandle& app);

}  // namespace korvi
