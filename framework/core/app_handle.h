#pragma once

#include <functional>

#include "framework/core/app_paths.h"
#include "framework/core/task_runtime.h"

namespace framework {

// What a command handler may use of the running application.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  virtual const AppPaths& paths() const = 0;
  virtual TaskRuntime& runtime() = 0;
  // Runs the body on a worker while the main loop goes on painting. Until the body has ended, no
  // later command of any window is dispatched and close requests are refused, then handled.
  virtual void run_exclusive(std::function<void()> body) = 0;
  // Runs the function on the main loop (from any thread).
  virtual void post_to_main(std::function<void()> function) = 0;
};

}  // namespace framework
