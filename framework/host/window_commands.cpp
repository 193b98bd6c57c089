// The framework's built-in window, web-view, event and app commands. They run on the main
// thread and answer at once.

#include <cmath>

#include "framework/host/application_parts.h"
#include "framework/host/command_arguments.h"

namespace framework {
namespace {

json::Value position_json(int x, int y) { return json::Value::object({{"x", x}, {"y", y}}); }
json::Value size_json(int width, int height) { return json::Value::object({{"width", width}, {"height", height}}); }

std::optional<MonitorInfo> primary_of(const std::vector<MonitorInfo>& monitors) {
  if (monitors.empty()) return std::nullopt;
  return monitors.front();
}

// Runs a window operation on the window named by the `label` argument.
bool with_window(ApplicationParts& parts, CommandRequest& request,
                 const std::function<Result<json::Value>(HostWindow&, const CommandArguments&)>& operation) {
  CommandArguments args(request);
  auto label = args.text("label");
  if (!label) {
    request.reply.reject_with(label.error());
    return true;
  }
  HostWindow* window = parts.app->find_window(*label);
  if (!window) {
    request.reply.reject_with("window not found: " + *label);
    return true;
  }
  auto result = operation(*window, args);
  if (result) {
    request.reply.resolve(std::move(*result));
  } else {
    request.reply.reject_with(result.error());
  }
  return true;
}

using Operation = std::function<Result<json::Value>(HostWindow&, const CommandArguments&)>;

Operation action(void (HostWindow::*method)()) {
  return [method](HostWindow& w, const CommandArguments&) -> Result<json::Value> {
    (w.*method)();
    return json::Value();
  };
}

Operation query(const std::function<json::Value(HostWindow&)>& read) {
  return [read](HostWindow& w, const CommandArguments&) -> Result<json::Value> { return read(w); };
}

}  // namespace

std::vector<MonitorInfo> system_monitors() {
  std::vector<MonitorInfo> monitors;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return monitors;
  GdkMonitor* primary = gdk_display_get_primary_monitor(display);
  int count = gdk_display_get_n_monitors(display);
  for (int i = 0; i < count; ++i) {
    GdkMonitor* monitor = gdk_display_get_monitor(display, i);
    int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
    GdkRectangle geometry, work_area;
    gdk_monitor_get_geometry(monitor, &geometry);
    gdk_monitor_get_workarea(monitor, &work_area);
    MonitorInfo info;
    if (const char* model = gdk_monitor_get_model(monitor)) info.name = model;
    info.scale_factor = scale;
    info.bounds = {geometry.x * scale, geometry.y * scale, geometry.width * scale, geometry.height * scale};
    info.work_area = {work_area.x * scale, work_area.y * scale, work_area.width * scale, work_area.height * scale};
    // The primary monitor comes first.
    if (monitor == primary) {
      monitors.insert(monitors.begin(), std::move(info));
    } else {
      monitors.push_back(std::move(info));
    }
  }
  return monitors;
}

bool handle_window_command(ApplicationParts& parts, const std::string& command, CommandRequest& request) {
  Application& app = *parts.app;
  if (command == "get_all_windows") {
    json::Array labels;
    for (const std::string& label : app.window_labels()) labels.emplace_back(label);
    request.reply.resolve(json::Value(std::move(labels)));
    return true;
  }
  if (command == "primary_monitor") {
    request.reply.resolve(monitor_to_json(primary_of(parts.monitors())));
    return true;
  }
  if (command == "available_monitors") {
    json::Array list;
    for (const MonitorInfo& m : parts.monitors()) list.push_back(monitor_to_json(m));
    request.reply.resolve(json::Value(std::move(list)));
    return true;
  }
  if (command == "monitor_from_point") {
    CommandArguments args(request);
    auto x = args.number("x");
    auto y = args.number("y");
    if (!x || !y) {
      request.reply.reject_with(!x ? x.error() : y.error());
      return true;
    }
    auto monitor = monitor_at_point(parts.monitors(), static_cast<int>(std::floor(*x)), static_cast<int>(std::floor(*y)));
    request.reply.resolve(monitor_to_json(monitor));
    return true;
  }
  if (command == "cursor_position") {
    int x = 0, y = 0;
    if (GdkDisplay* display = gdk_display_get_default()) {
      GdkSeat* seat = gdk_display_get_default_seat(display);
      if (GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr) {
        gdk_device_get_position(pointer, nullptr, &x, &y);
      }
    }
    request.reply.resolve(position_json(x, y));
    return true;
  }

  static const std::map<std::string, Operation, std::less<>> operations = {
      {"show", action(&HostWindow::show)},
      {"hide", action(&HostWindow::hide)},
      {"minimize", action(&HostWindow::minimize)},
      {"unminimize", action(&HostWindow::unminimize)},
      {"set_focus", action(&HostWindow::set_focus)},
      {"center", action(&HostWindow::center)},
      {"internal_toggle_maximize",
       [](HostWindow& w, const CommandArguments&) -> Result<json::Value> {
         if (w.is_maximized()) {
           gtk_window_unmaximize(w.gtk_window());
         } else {
           gtk_window_maximize(w.gtk_window());
         }
         return json::Value();
       }},
      {"set_size",
       [](HostWindow& w, const CommandArguments& a) -> Result<json::Value> {
         auto width = a.number("width");
         if (!width) return std::unexpected(width.error());
         auto height = a.number("height");
         if (!height) return std::unexpected(height.error());
         w.set_size(*width, *height);
         return json::Value();
       }},
      {"set_position",
       [](HostWindow& w, const CommandArguments& a) -> Result<json::Value> {
         auto x = a.number("x");
         if (!x) return std::unexpected(x.error());
         auto y = a.number("y");
         if (!y) return std::unexpected(y.error());
         w.set_position(*x, *y);
         return json::Value();
       }},
      {"set_size_constraints",
       [](HostWindow& w, const CommandArguments& a) -> Result<json::Value> {
         auto min_width = a.optional_number("minWidth");
         auto min_height = a.optional_number("minHeight");
         auto max_width = a.optional_number("maxWidth");
         auto max_height = a.optional_number("maxHeight");
         for (const auto* read : {&min_width, &min_height, &max_width, &max_height}) {
           if (!*read) return std::unexpected(read->error());
         }
         w.set_size_constraints(*min_width, *min_height, *max_width, *max_height);
         return json::Value();
       }},
      {"set_fullscreen",
       [](HostWindow& w, const CommandArguments& a) -> Result<json::Value> {
         auto value = a.boolean("value");
         if (!value) return std::unexpected(value.error());
         w.set_fullscreen(*value);
         return json::Value();
       }},
      // This platform has one kind of fullscreen.
      {"set_simple_fullscreen",
       [](HostWindow& w, const CommandArguments& a) -> Result<json::Value> {
         auto value = a.boolean("value");
         if (!value) return std::unexpected(value.error());
         w.set_fullscreen(*value);
         return json::Value();
       }},
      {"is_fullscreen", query([](HostWindow& w) { return json::Value(w.is_fullscreen()); })},
      {"is_visible", query([](HostWindow& w) { return json::Value(w.is_visible()); })},
      {"is_minimized", query([](HostWindow& w) { return json::Value(w.is_minimized()); })},
      {"is_maximized", query([](HostWindow& w) { return json::Value(w.is_maximized()); })},
      {"is_focused", query([](HostWindow& w) { return json::Value(w.is_focused()); })},
      {"is_decorated", query([](HostWindow& w) { return json::Value(gtk_window_get_decorated(w.gtk_window()) == TRUE); })},
      {"is_resizable", query([](HostWindow& w) { return json::Value(gtk_window_get_resizable(w.gtk_window()) == TRUE); })},
      {"is_maximizable", query([](HostWindow& w) { return json::Value(gtk_window_get_resizable(w.gtk_window()) == TRUE); })},
      {"is_minimizable", query([](HostWindow&) { return json::Value(true); })},
      {"is_closable", query([](HostWindow& w) { return json::Value(gtk_window_get_deletable(w.gtk_window()) == TRUE); })},
      {"is_enabled", query([](HostWindow& w) { return json::Value(gtk_widget_is_sensitive(GTK_WIDGET(w.gtk_window())) == TRUE); })},
      {"is_always_on_top", query([](HostWindow&) { return json::Value(false); })},
      {"title", query([](HostWindow& w) { return json::Value(w.title()); })},
      {"scale_factor", query([](HostWindow& w) { return json::Value(static_cast<double>(w.scale())); })},
      {"inner_size", query([](HostWindow& w) {
         PixelRect r = w.inner_rect();
         return size_json(r.width, r.height);
       })},
      {"inner_position", query([](HostWindow& w) {
         PixelRect r = w.inner_rect();
         return position_json(r.x, r.y);
       })},
      {"outer_size", query([](HostWindow& w) {
         PixelRect r = w.outer_rect();
         return size_json(r.width, r.height);
       })},
      {"outer_position", query([](HostWindow& w) {
         PixelRect r = w.outer_rect();
         return position_json(r.x, r.y);
       })},
      {"theme", query([](HostWindow&) {
         gboolean dark = FALSE;
         if (GtkSettings* s = gtk_settings_get_default()) g_object_get(s, "gtk-application-prefer-dark-theme", &dark, nullptr);
         return json::Value(dark ? "dark" : "light");
       })},
  };

  if (command == "close") {
    CommandArguments args(request);
    auto label = args.text("label");
    if (!label) {
      request.reply.reject_with(label.error());
      return true;
    }
    if (!app.has_window(*label)) {
      request.reply.reject_with("window not found: " + *label);
      return true;
    }
    app.request_close(*label);
    request.reply.resolve(json::Value());
    return true;
  }
  if (command == "current_monitor") {
    return with_window(parts, request, [&parts](HostWindow& w, const CommandArguments&) -> Result<json::Value> {
      return monitor_to_json(monitor_for_rect(parts.monitors(), w.outer_rect()));
    });
  }
  auto found = operations.find(command);
  if (found == operations.end()) return false;
  return with_window(parts, request, found->second);
}

bool handle_webview_command(ApplicationParts& parts, const std::string& command, CommandRequest& request) {
  Application& app = *parts.app;
  CommandArguments args(request);
  if (command == "create_webview_window") {
    auto options = args.window_options("options");
    if (!options) {
      request.reply.reject_with(options.error());
      return true;
    }
    auto created = app.create_window(*options);
    if (created) {
      request.reply.resolve(json::Value());
    } else {
      request.reply.reject_with(created.error());
    }
    return true;
  }
  if (command == "get_all_webviews") {
    json::Array list;
    for (const std::string& label : app.window_labels()) {
      list.push_back(json::Value::object({{"label", label}, {"windowLabel", label}}));
    }
    request.reply.resolve(json::Value(std::move(list)));
    return true;
  }
  if (command == "webview_position" || command == "webview_size" || command == "internal_toggle_devtools") {
    return with_window(parts, request, [command](HostWindow& w, const CommandArguments&) -> Result<json::Value> {
      if (command == "internal_toggle_devtools") {
        if (WebKitWebInspector* inspector = webkit_web_view_get_inspector(w.web_view())) webkit_web_inspector_show(inspector);
        return json::Value();
      }
      if (command == "webview_position") return position_json(0, 0);
      PixelRect r = w.inner_rect();
      return size_json(r.width, r.height);
    });
  }
  return false;
}

bool handle_event_command(ApplicationParts& parts, const std::string& command, CommandRequest& request) {
  CommandArguments args(request);
  if (command == "listen") {
    auto event = args.text("event");
    auto target = args.optional_text("target");
    auto handler = args.number("handler");
    if (!event || !target || !handler) {
      request.reply.reject_with(!event ? event.error() : !target ? target.error() : handler.error());
      return true;
    }
    auto id = parts.events.listen(*event, *target, request.window_label, static_cast<std::uint64_t>(*handler));
    request.reply.resolve(json::Value(static_cast<long long>(id)));
    return true;
  }
  if (command == "unlisten") {
    auto id = args.number("eventId");
    if (!id) {
      request.reply.reject_with(id.error());
      return true;
    }
    parts.events.unlisten(request.window_label, static_cast<std::uint64_t>(*id));
    request.reply.resolve(json::Value());
    return true;
  }
  if (command == "emit" || command == "emit_to") {
    auto event = args.text("event");
    if (!event) {
      request.reply.reject_with(event.error());
      return true;
    }
    json::Value payload = args.value("payload");
    if (command == "emit") {
      parts.app->emit(*event, payload);
    } else {
      auto target = args.text("target");
      if (!target) {
        request.reply.reject_with(target.error());
        return true;
      }
      for (const auto& delivery : parts.events.deliveries(*event, std::nullopt)) {
        if (delivery.window != *target) continue;
        parts.deliver(delivery.window, delivery.handler,
                      json::Value::object({{"event", *event},
                                           {"id", static_cast<long long>(delivery.listener_id)},
                                           {"payload", payload}}));
      }
    }
    request.reply.resolve(json::Value());
    return true;
  }
  return false;
}

bool handle_app_command(ApplicationParts& parts, const std::string& command, CommandRequest& request) {
  const ApplicationConfig& config = parts.context.config;
  json::Value answer;
  if (command == "name") {
    answer = config.product_name;
  } else if (command == "version") {
    answer = config.version;
  } else if (command == "identifier") {
    answer = config.identifier;
  } else if (command == "framework_version") {
    answer = "1.0.0";
  } else if (command == "bundle_type") {
    answer = "deb";
  } else if (command == "supports_multiple_windows") {
    answer = true;
  } else {
    return false;
  }
  request.reply.resolve(std::move(answer));
  return true;
}

}  // namespace framework
