#pragma once

// The inside of Application, shared by the host's modules (window, channel, built-in commands).

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/event_bus.h"
#include "framework/core/local_file_scope.h"
#include "framework/host/media_file_broker.h"
#include "framework/core/monitor.h"
#include "framework/host/application.h"
#include "framework/host/host_window.h"

namespace framework {

// A command message from a page, before the access decision.
struct IncomingMessage {
  std::string window;
  std::string page_uri;
  std::string command;
  std::string payload;
  bool bytes = false;
  Reply reply;
};

struct ApplicationParts {
  ApplicationContext context;
  FrameworkSettings settings;
  AppPaths paths;
  std::vector<std::unique_ptr<Service>> services;
  InvokeHandler invoke_handler;
  WindowEventListener window_event_listener;
  std::unique_ptr<TaskRuntime> runtime;
  Application* app = nullptr;

  GMainLoop* loop = nullptr;
  int exit_code = 0;
  bool exiting = false;
  WebKitWebContext* web_context = nullptr;
  std::string invoke_key;
  std::string page_origin;  // "<scheme>://localhost"
  std::vector<MonitorInfo> injected_monitors;
  std::shared_ptr<LocalFileScope> local_file_scope;
  std::unique_ptr<MediaFileBroker> media_broker;

  std::map<std::string, std::unique_ptr<HostWindow>, std::less<>> windows;
  EventBus events;

  // While a synchronous command body runs, later commands wait here and closes are deferred.
  bool exclusive = false;
  std::deque<IncomingMessage> waiting_messages;
  std::vector<std::string> deferred_closes;

  explicit ApplicationParts(ApplicationContext ctx) : context(std::move(ctx)), paths(context.config.identifier) {}

  // Channel
  void receive(IncomingMessage message);
  void dispatch(IncomingMessage message);
  void end_exclusive();

  // Windows
  // The user asked to close the window; true keeps it open.
  bool on_user_close(HostWindow& window);
  void on_window_destroyed(HostWindow& window);
  void on_window_moved(HostWindow& window);
  void on_window_resized(HostWindow& window);
  // Runs the close rules for a close request; true when the window may close.
  bool close_allowed(const std::string& label);

  // Pages
  std::string start_script(const std::string& label) const;
  void deliver(const std::string& window, std::uint64_t handler, const json::Value& event);
  std::vector<MonitorInfo> monitors() const;
};

// Built-in modules of the command channel. Each answers false for an unknown command.
bool handle_window_command(ApplicationParts& parts, const std::string& command, CommandRequest& request);
bool handle_webview_command(ApplicationParts& parts, const std::string& command, CommandRequest& request);
bool handle_event_command(ApplicationParts& parts, const std::string& command, CommandRequest& request);
bool handle_app_command(ApplicationParts& parts, const std::string& command, CommandRequest& request);

// Registers the page protocol and the command channel's message handler on new web views.
void register_page_protocol(ApplicationParts& parts);
WebKitUserContentManager* create_content_manager(ApplicationParts& parts, const std::string& label);

std::vector<MonitorInfo> system_monitors();

}  // namespace framework
