#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/core/app_handle.h"
#include "framework/core/application_context.h"
#include "framework/core/command.h"
#include "framework/core/window_registry.h"
#include "framework/host/window_options.h"

namespace framework {

class Application;
class HostWindow;

// A service adds commands ("plugin:<name>|<command>") and page start scripts to the framework.
class Service {
 public:
  virtual ~Service() = default;
  virtual std::string name() const = 0;
  // Runs while the application is built, before any window exists; a failure ends start-up.
  virtual Result<void> setup(Application& app, const json::Value& settings) = 0;
  // Scripts run in every page before the page's own scripts.
  virtual std::vector<std::string> page_start_scripts() const { return {}; }
  // Takes "plugin:<name>|<command>"; false leaves the request to be answered "not found".
  virtual bool handle(Application& app, const std::string& command, CommandRequest& request) = 0;
  virtual void on_exit(Application&) {}
};

using InvokeHandler = std::function<bool(CommandRequest& request, AppHandle& app)>;
using WindowEventListener = std::function<void(std::string_view label, WindowEvent& event, WindowRegistry& windows)>;

// Settings of the framework itself, not of the application.
struct FrameworkSettings {
  // Lets WebDriver drive the program: web views are created controlled by automation and the
  // page-side client tells pages that automation is on.
  bool automation = false;
  // Writes page console messages to standard output.
  bool page_console_to_stdout = false;
  // A monitor layout to report instead of the real one (tests of several monitors).
  std::optional<json::Value> injected_monitors;
};

class ApplicationBuilder {
 public:
  ApplicationBuilder& register_service(std::unique_ptr<Service> service);
  ApplicationBuilder& set_invoke_handler(InvokeHandler handler);
  ApplicationBuilder& add_window_event_listener(WindowEventListener listener);
  ApplicationBuilder& set_framework_settings(FrameworkSettings settings);
  // Creates the runtime, the built-in services and the local-file scope, then runs each
  // service's set-up in registration order. An error names what failed.
  Result<std::unique_ptr<Application>> build(ApplicationContext context);

 private:
  std::vector<std::unique_ptr<Service>> services_;
  InvokeHandler invoke_handler_;
  WindowEventListener window_event_listener_;
  FrameworkSettings settings_;
};

struct ApplicationParts;

// The running application: windows by label, the command channel, application events and the
// task runtime. Everything but the posting functions and the runtime runs on the main thread.
class Application : public AppHandle, public WindowRegistry {
 public:
  ~Application() override;

  // Creates the configured windows once the loop runs, then runs the loop until an exit request.
  // Returns the requested exit code after the exit steps.
  int run();

  const ApplicationContext& context() const;
  const FrameworkSettings& settings() const;

  // AppHandle
  const AppPaths& paths() const override;
  TaskRuntime& runtime() override;
  void run_exclusive(std::function<void()> body) override;
  void post_to_main(std::function<void()> function) override;

  // WindowRegistry
  std::vector<std::string> window_labels() const override;
  bool has_window(std::string_view label) const override;
  Result<bool> is_visible(std::string_view label) const override;
  Result<void> hide(std::string_view label) override;
  Result<void> show(std::string_view label) override;
  Result<void> unminimize(std::string_view label) override;
  Result<void> set_focus(std::string_view label) override;
  void request_exit(int code) override;

  // Creates a window. The window-created or window-error event tells pages how it went.
  Result<HostWindow*> create_window(const WindowOptions& options);
  HostWindow* find_window(std::string_view label) const;
  // A close asked for by a page: passes the same rules as the user's close.
  void request_close(std::string_view label);
  // A close exactly as if the user closed the window (deferred while a synchronous command
  // runs); false when there is no such window.
  bool close_as_user(std::string_view label);

  // Emits an application event to every listener (only those listening for that target, when
  // a target is given).
  void emit(const std::string& event, const json::Value& payload, std::optional<std::string> target = std::nullopt);

  // Adds a file or folder the user picked to the local-file scope for this run.
  void allow_picked_path(const std::string& path);

 private:
  friend class ApplicationBuilder;
  friend class HostWindow;
  friend struct ApplicationParts;
  explicit Application(std::unique_ptr<ApplicationParts> parts);

  std::unique_ptr<ApplicationParts> parts_;
};

}  // namespace framework
