#pragma once

#include <future>
#include <optional>
#include <string>

#include "framework/core/app_handle.h"
#include "src/invoke_handler.h"

namespace korvi::testing {

// A running application as command bodies see it, without windows: a real task runtime, the
// application folder under the given XDG_DATA_HOME-style base, exclusive bodies run at once.
class TestAppHandle : public framework::AppHandle {
 public:
  explicit TestAppHandle(std::string identifier = "com.quenlow.korvi") : paths_(std::move(identifier)) {}

  const framework::AppPaths& paths() const override { return paths_; }
  framework::TaskRuntime& runtime() override { return runtime_; }
  void run_exclusive(std::function<void()> body) override { body(); }
  void post_to_main(std::function<void()> function) override { function(); }

 private:
  framework::AppPaths paths_;
  framework::TaskRuntime runtime_{4};
};

struct CallOutcome {
  bool ok = false;
  framework::json::Value value;
};

// Dispatches one command through the real dispatcher and waits for its answer.
// Answers nullopt when the dispatcher does not know the name.
inline std::optional<CallOutcome> call_command(framework::AppHandle& app, std::string name,
                                               framework::CommandPayload payload) {
  auto promise = std::make_shared<std::promise<CallOutcome>>();
  auto answered = promise->get_future();
  framework::CommandRequest request{std::move(name), std::move(payload), "main",
                                    framework::Reply([promise](bool ok, framework::json::Value value) {
                                      promise->set_value(CallOutcome{ok, std::move(value)});
                                    })};
  if (!korvi::invoke_handler(request, app)) return std::nullopt;
  return answered.get();
}

}  // namespace korvi::testing
