#include "framework/host/application.h"

#include <filesystem>
#include <random>

#include "framework/host/application_parts.h"
#include "framework/host/local_file_scheme.h"
#include "framework/host/media_environment.h"

namespace framework {
namespace {

std::string random_key() {
  std::random_device device;
  std::uniform_int_distribution<int> digit(0, 15);
  std::string key;
  for (int i = 0; i < 32; ++i) key += "0123456789abcdef"[digit(device)];
  return key;
}

void run_posted(gpointer data) {
  auto* function = static_cast<std::function<void()>*>(data);
  try {
    (*function)();
  } catch (...) {
  }
}

void delete_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

gboolean run_posted_once(gpointer data) {
  run_posted(data);
  return G_SOURCE_REMOVE;
}

// A WebDriver session starts: its first browsing context is the first window of the program,
// and every window created later is one of its window handles.
WebKitWebView* on_create_automation_view(WebKitAutomationSession*, gpointer data) {
  auto& parts = *static_cast<ApplicationParts*>(data);
  for (const auto& [label, window] : parts.windows) return window->web_view();
  return nullptr;
}

void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
  auto& parts = *static_cast<ApplicationParts*>(data);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, parts.context.config.product_name.c_str());
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view", G_CALLBACK(on_create_automation_view), data);
}

}  // namespace

// Builder

ApplicationBuilder& ApplicationBuilder::register_service(std::unique_ptr<Service> service) {
  services_.push_back(std::move(service));
  return *this;
}

ApplicationBuilder& ApplicationBuilder::set_invoke_handler(InvokeHandler handler) {
  invoke_handler_ = std::move(handler);
  return *this;
}

ApplicationBuilder& ApplicationBuilder::add_window_event_listener(WindowEventListener listener) {
  window_event_listener_ = std::move(listener);
  return *this;
}

ApplicationBuilder& ApplicationBuilder::set_framework_settings(FrameworkSettings settings) {
  settings_ = std::move(settings);
  return *this;
}

Result<std::unique_ptr<Application>> ApplicationBuilder::build(ApplicationContext context) {
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(std::string("failed to create the native runtime: cannot open display"));
  }
  auto parts = std::make_unique<ApplicationParts>(std::move(context));
  parts->settings = settings_;
  parts->services = std::move(services_);
  parts->invoke_handler = invoke_handler_ ? std::move(invoke_handler_) : [](CommandRequest&, AppHandle&) { return false; };
  parts->window_event_listener = std::move(window_event_listener_);
  parts->runtime = std::make_unique<TaskRuntime>();
  parts->loop = g_main_loop_new(nullptr, FALSE);
  parts->invoke_key = random_key();
  parts->page_origin = parts->context.config.page_scheme + "://localhost";
  if (settings_.injected_monitors) {
    auto monitors = monitors_from_json(*settings_.injected_monitors);
    if (!monitors) return std::unexpected("invalid monitor list: " + monitors.error());
    parts->injected_monitors = std::move(*monitors);
  }

  auto profile = parts->paths.web_profile_dir();
  if (!profile) return std::unexpected("failed to resolve the web profile folder: " + profile.error());
  std::string data_dir = (*profile / "data").string();
  std::string cache_dir = (*profile / "cache").string();
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  parts->web_context = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);
  webkit_web_context_set_automation_allowed(parts->web_context, parts->settings.automation);
  if (parts->settings.automation) {
    g_signal_connect(parts->web_context, "automation-started", G_CALLBACK(on_automation_started), parts.get());
  }
  register_page_protocol(*parts);
  if (parts->context.config.local_file_protocol) {
    auto scope = std::make_shared<LocalFileScope>(parts->context.config.local_file_scope, home_from_environment());
    // <video> reads local files in the web process; the broker makes the scope decision here.
    auto broker = start_media_file_broker(scope);
    if (!broker) return std::unexpected("failed to start the local-file protocol: " + broker.error());
    auto folder = executable_folder();
    if (!folder) return std::unexpected("failed to start the local-file protocol: " + folder.error());
    auto media = prepare_media_environment(**broker, *folder, parts->context.package.short_name);
    if (!media) return std::unexpected("failed to start the local-file protocol: " + media.error());
    register_local_file_scheme(parts->web_context, scope, parts->page_origin);
    parts->local_file_scope = std::move(scope);
    parts->media_broker = std::move(*broker);
  }
  if (const auto& icon = parts->context.default_window_icon; icon && icon->width > 0) {
    // Every window without an icon of its own shows this one. GdkPixbuf keeps the pixels by
    // reference; they are static data of the program.
    GdkPixbuf* pixbuf = gdk_pixbuf_new_from_data(icon->rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon->width,
                                                 icon->height, icon->width * 4, nullptr, nullptr);
    gtk_window_set_default_icon(pixbuf);
    g_object_unref(pixbuf);
  }

  std::unique_ptr<Application> app(new Application(std::move(parts)));
  for (auto& service : app->parts_->services) {
    const json::Value* settings = nullptr;
    auto found = app->parts_->context.config.service_settings.find(service->name());
    if (found != app->parts_->context.config.service_settings.end()) settings = &found->second;
    auto ready = service->setup(*app, settings ? *settings : json::Value());
    if (!ready) {
      return std::unexpected("failed to initialize plugin `" + service->name() + "`: " + ready.error());
    }
  }
  return app;
}

// Application

Application::Application(std::unique_ptr<ApplicationParts> parts) : parts_(std::move(parts)) { parts_->app = this; }

Application::~Application() {
  parts_->windows.clear();
  if (parts_->web_context) g_object_unref(parts_->web_context);
  if (parts_->loop) g_main_loop_unref(parts_->loop);
}

const ApplicationContext& Application::context() const { return parts_->context; }
const FrameworkSettings& Application::settings() const { return parts_->settings; }
const AppPaths& Application::paths() const { return parts_->paths; }
TaskRuntime& Application::runtime() { return *parts_->runtime; }

void Application::post_to_main(std::function<void()> function) {
  g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_posted_once, new std::function<void()>(std::move(function)),
                             delete_posted);
}

void Application::run_exclusive(std::function<void()> body) {
  parts_->exclusive = true;
  parts_->runtime->spawn([this, body = std::move(body)] {
    try {
      body();
    } catch (...) {
    }
    post_to_main([this] { parts_->end_exclusive(); });
  });
}

int Application::run() {
  // The configured windows are created once the loop runs.
  post_to_main([this] {
    for (const WindowConfig& config : parts_->context.config.windows) {
      if (!config.create) continue;
      auto created = create_window(config);
      if (!created) {
        std::fprintf(stderr, "Failed to setup app: %s\n", created.error().c_str());
        std::fflush(stderr);
        std::_Exit(101);
      }
    }
  });
  g_main_loop_run(parts_->loop);
  parts_->exiting = true;
  for (auto& service : parts_->services) service->on_exit(*this);
  return parts_->exit_code;
}

// Windows

std::vector<std::string> Application::window_labels() const {
  std::vector<std::string> labels;
  for (const auto& [label, _] : parts_->windows) labels.push_back(label);
  return labels;
}

bool Application::has_window(std::string_view label) const { return find_window(label) != nullptr; }

HostWindow* Application::find_window(std::string_view label) const {
  auto found = parts_->windows.find(label);
  return found == parts_->windows.end() ? nullptr : found->second.get();
}

namespace {

std::string no_window(std::string_view label) { return "window not found: " + std::string(label); }

}  // namespace

Result<bool> Application::is_visible(std::string_view label) const {
  HostWindow* window = find_window(label);
  if (!window) return std::unexpected(no_window(label));
  return window->is_visible();
}

Result<void> Application::hide(std::string_view label) {
  HostWindow* window = find_window(label);
  if (!window) return std::unexpected(no_window(label));
  window->hide();
  return {};
}

Result<void> Application::show(std::string_view label) {
  HostWindow* window = find_window(label);
  if (!window) return std::unexpected(no_window(label));
  window->show();
  return {};
}

Result<void> Application::unminimize(std::string_view label) {
  HostWindow* window = find_window(label);
  if (!window) return std::unexpected(no_window(label));
  window->unminimize();
  return {};
}

Result<void> Application::set_focus(std::string_view label) {
  HostWindow* window = find_window(label);
  if (!window) return std::unexpected(no_window(label));
  window->set_focus();
  return {};
}

void Application::request_exit(int code) {
  parts_->exit_code = code;
  g_main_loop_quit(parts_->loop);
}

Result<HostWindow*> Application::create_window(const WindowOptions& options) {
  auto fail = [&](std::string message) -> Result<HostWindow*> {
    emit("framework://window-error", json::Value(message), options.label);
    return std::unexpected(std::move(message));
  };
  if (options.label.empty()) return fail("a window label must not be empty");
  if (find_window(options.label)) return fail("a window with label `" + options.label + "` already exists");
  WebKitUserContentManager* content = create_content_manager(*parts_, options.label);
  auto window = std::make_unique<HostWindow>(*this, options, parts_->web_context, content);
  g_object_unref(content);
  HostWindow* raw = window.get();
  parts_->windows.emplace(options.label, std::move(window));
  std::string url = options.url;
  if (url.find("://") == std::string::npos) {
    url = parts_->page_origin + (url.starts_with("/") ? "" : "/") + url;
  }
  raw->load(url);
  emit("framework://window-created", json::Value::object({{"label", options.label}}), options.label);
  return raw;
}

void Application::request_close(std::string_view label) {
  HostWindow* window = find_window(label);
  if (!window) return;
  std::string name(label);
  if (!parts_->close_allowed(name)) return;
  window->mark_close_requested_by_page();
  window->destroy();
}

bool Application::close_as_user(std::string_view label) {
  HostWindow* window = find_window(label);
  if (!window) return false;
  if (!parts_->on_user_close(*window)) window->destroy();
  return true;
}

void Application::emit(const std::string& event, const json::Value& payload, std::optional<std::string> target) {
  for (const auto& delivery : parts_->events.deliveries(event, target)) {
    json::Value message = json::Value::object(
        {{"event", event}, {"id", static_cast<long long>(delivery.listener_id)}, {"payload", payload}});
    parts_->deliver(delivery.window, delivery.handler, message);
  }
}

// Parts: windows

bool ApplicationParts::close_allowed(const std::string& label) {
  WindowEvent event{WindowEvent::Kind::close_requested};
  if (window_event_listener) window_event_listener(label, event, *app);
  return !event.close_prevented;
}

bool ApplicationParts::on_user_close(HostWindow& window) {
  if (exiting) return false;
  if (exclusive) {
    // GTK needs an answer now; the close rules see the request once the command has ended.
    deferred_closes.push_back(window.label());
    return true;
  }
  return !close_allowed(window.label());
}

void ApplicationParts::on_window_destroyed(HostWindow& window) {
  std::string label = window.label();
  bool by_page = window.close_requested_by_page();
  events.forget_window(label);
  auto found = windows.find(label);
  if (found != windows.end()) {
    // Freed once the signal handlers of this window have returned.
    HostWindow* owned = found->second.release();
    windows.erase(found);
    g_idle_add(
        [](gpointer data) -> gboolean {
          delete static_cast<HostWindow*>(data);
          return G_SOURCE_REMOVE;
        },
        owned);
  }
  if (window_event_listener) {
    WindowEvent event{WindowEvent::Kind::destroyed};
    window_event_listener(label, event, *app);
  }
  app->emit("framework://window-destroyed", json::Value::object({{"label", label}, {"requestedByPage", by_page}}),
            label);
}

void ApplicationParts::on_window_moved(HostWindow& window) {
  PixelRect outer = window.outer_rect();
  app->emit("framework://window-moved", json::Value::object({{"x", outer.x}, {"y", outer.y}}), window.label());
}

void ApplicationParts::on_window_resized(HostWindow& window) {
  PixelRect inner = window.inner_rect();
  app->emit("framework://window-resized", json::Value::object({{"width", inner.width}, {"height", inner.height}}),
            window.label());
}

std::vector<MonitorInfo> ApplicationParts::monitors() const {
  return injected_monitors.empty() ? system_monitors() : injected_monitors;
}

void Application::allow_picked_path(const std::string& path) {
  if (parts_->local_file_scope) parts_->local_file_scope->allow_picked(path);
}

}  // namespace framework
