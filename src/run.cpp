#include "src/run.h"

#include <glib-unix.h>
#include <pthread.h>

#include <csignal>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "config/application_context.h"
#include "config/embedded_assets.h"
#include "framework/host/application.h"
#include "framework/host/dialog_service.h"
#include "framework/host/media_file_broker.h"
#include "framework/host/single_instance.h"
#include "framework/host/sql_service.h"
#include "src/close_rules.h"
#include "src/commands/database/backup_writer.h"
#include "src/commands/database/storage_paths.h"
#include "src/commands/export/child_process.h"
#include "src/commands/export/export_temp_folder.h"
#include "src/invoke_handler.h"

namespace korvi {
namespace {

constexpr std::size_t kContextThreadStack = 8u * 1024u * 1024u;

[[noreturn]] void fatal(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  std::fflush(stderr);
  std::_Exit(101);
}

struct ContextBuild {
  std::unique_ptr<framework::ApplicationContext> context;
  std::string failure;
};

void* build_context(void* data) {
  auto* build = static_cast<ContextBuild*>(data);
  try {
    build->context = std::make_unique<framework::ApplicationContext>(
        config::build_application_context(config::embedded_assets()));
  } catch (const std::exception& failure) {
    build->failure = failure.what();
  } catch (...) {
    build->failure = "unknown failure";
  }
  return nullptr;
}

// The configuration is built on a thread of its own with an 8 MiB stack, and waited for.
framework::ApplicationContext build_context_on_thread() {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, kContextThreadStack);
  ContextBuild build;
  pthread_t thread;
  int created = pthread_create(&thread, &attributes, build_context, &build);
  pthread_attr_destroy(&attributes);
  if (created != 0)
    fatal(std::string("unable to create thread with 8MiB stack: ") + std::strerror(created));
  pthread_setname_np(thread, "context_builder");
  pthread_join(thread, nullptr);
  if (!build.context) {
    fatal(build.failure + "\nthe generated application context failed during its creation");
  }
  return std::move(*build.context);
}

bool environment_flag(const char* name) {
  const char* value = std::getenv(name);
  return value && std::strcmp(value, "1") == 0;
}

framework::FrameworkSettings framework_settings() {
  framework::FrameworkSettings settings;
  settings.automation = environment_flag("KORVI_AUTOMATION");
  settings.page_console_to_stdout = environment_flag("KORVI_PAGE_CONSOLE");
  // Tests of several monitors inject a layout; only an automated run honours it.
  if (const char* monitors = std::getenv("KORVI_TEST_MONITORS"); monitors && settings.automation) {
    auto parsed = framework::json::parse(monitors);
    if (!parsed)
      fatal("failed to run Korvi: KORVI_TEST_MONITORS is not valid JSON: " + parsed.error());
    settings.injected_monitors = std::move(*parsed);
  }
  return settings;
}

framework::AppPaths app_paths(const framework::ApplicationContext& context) {
  return framework::AppPaths(context.config.identifier);
}

// A second program on the same data folder would lose every local-storage write of its own: the
// running one comes forward instead and this one ends.
std::unique_ptr<framework::SingleInstance> claim_data_folder(
    const framework::ApplicationContext& context) {
  // A folder that cannot be made or locked fails the start a step later, with the cause named by
  // the step that needs it.
  auto folder = app_paths(context).app_data_dir();
  if (!folder) return nullptr;
  auto instance = framework::SingleInstance::claim(*folder);
  if (!instance) return nullptr;
  if (!(*instance)->is_first()) {
    const bool answered = (*instance)->ask_first_to_come_forward();
    std::fprintf(stderr, "%s\n",
                 answered ? "Korvi is already running with this data folder; its window is shown."
                          : "Korvi is already running with this data folder.");
    std::fflush(stderr);
    std::exit(0);
  }
  return std::move(*instance);
}

// What a killed run left behind; only this run uses the data folder now.
void remove_leftovers(const framework::ApplicationContext& context) {
  framework::remove_abandoned_broker_folders();
  export_video::remove_abandoned_export_folders();
  if (auto paths = database::storage_paths(app_paths(context)))
    database::remove_abandoned_partial_backups(*paths);
}

void bring_forward(framework::WindowRegistry& windows) {
  const char* label = "launcher";
  auto launcher_visible = windows.is_visible("launcher");
  if (!(launcher_visible && *launcher_visible) && windows.has_window("main")) label = "main";
  (void)windows.show(label);
  (void)windows.unminimize(label);
  (void)windows.set_focus(label);
}

// A logout, a kill or Ctrl+C quits as closing the launcher does, so that the web profile writes
// what the pages stored last. A running export is ended first: it would hold the close.
gboolean on_quit_signal(gpointer data) {
  auto& app = *static_cast<framework::Application*>(data);
  export_video::end_all_child_processes();
  if (!app.close_as_user("launcher")) app.request_exit(0);
  return G_SOURCE_CONTINUE;
}

}  // namespace

void run() {
  framework::ApplicationContext context = build_context_on_thread();
  std::unique_ptr<framework::SingleInstance> instance = claim_data_folder(context);
  remove_leftovers(context);

  framework::ApplicationBuilder builder;
  builder.register_service(std::make_unique<framework::DialogService>());
  builder.register_service(std::make_unique<framework::SqlService>());
  builder.set_invoke_handler(invoke_handler);
  builder.add_window_event_listener(handle_window_event);
  builder.set_framework_settings(framework_settings());
  auto app = builder.build(std::move(context));
  if (!app) fatal("failed to run Korvi: " + app.error());
  framework::Application& application = **app;
  if (instance) instance->on_later_start([&application] { bring_forward(application); });
  for (int signal : {SIGTERM, SIGINT, SIGHUP})
    g_unix_signal_add(signal, on_quit_signal, &application);
  int code = (*app)->run();
  // An export still running must not hold the exit: the task runtime waits for its worker.
  export_video::end_all_child_processes();
  app->reset();
  std::exit(code);
}

}  // namespace korvi
