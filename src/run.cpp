#include "src/run.h"

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "config/application_context.h"
#include "config/embedded_assets.h"
#include "framework/host/application.h"
#include "framework/host/dialog_service.h"
#include "framework/host/sql_service.h"
#include "src/close_rules.h"
#include "src/commands/export/child_process.h"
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

}  // namespace

void run() {
  framework::ApplicationBuilder builder;
  builder.register_service(std::make_unique<framework::DialogService>());
  builder.register_service(std::make_unique<framework::SqlService>());
  builder.set_invoke_handler(invoke_handler);
  builder.add_window_event_listener(handle_window_event);
  builder.set_framework_settings(framework_settings());

  framework::ApplicationContext context = build_context_on_thread();
  auto app = builder.build(std::move(context));
  if (!app) fatal("failed to run Korvi: " + app.error());
  int code = (*app)->run();
  // An export still running must not hold the exit: the task runtime waits for its worker.
  export_video::end_all_child_processes();
  app->reset();
  std::exit(code);
}

}  // namespace korvi
