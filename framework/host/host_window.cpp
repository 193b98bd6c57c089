#include "framework/host/host_window.h"

#include <cmath>
#include <cstdio>

#include "framework/core/crash_recovery.h"
#include "framework/host/application_parts.h"

namespace framework {
namespace {

int logical(double value) {
  return static_cast<int>(std::lround(value));
}

// A URI of the page protocol's one origin ("<scheme>://localhost" and paths below it).
bool is_page_uri(const std::string& origin, std::string_view uri) {
  if (!uri.starts_with(origin)) return false;
  const std::string_view rest = uri.substr(origin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

std::string css_colour(const Rgba& c) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "rgba(%u,%u,%u,%.3f)", c.red, c.green, c.blue,
                c.alpha / 255.0);
  return buffer;
}

}  // namespace

HostWindow::HostWindow(Application& app, const WindowOptions& options, WebKitWebContext* context,
                       WebKitUserContentManager* content)
    : app_(app), label_(options.label) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  g_object_ref_sink(window_);
  gtk_window_set_title(window_, options.title.c_str());
  gtk_window_set_role(window_, label_.c_str());
  gtk_window_set_resizable(window_, options.resizable);
  gtk_window_set_decorated(window_, options.decorations);
  gtk_window_set_focus_on_map(window_, options.focus);
  gtk_window_set_default_size(window_, logical(options.width), logical(options.height));
  client_width_ = logical(options.width);
  client_height_ = logical(options.height);

  min_width_ = options.min_width;
  min_height_ = options.min_height;
  max_width_ = options.max_width;
  max_height_ = options.max_height;
  apply_geometry_hints();

  bool automation = app_.parts_->settings.automation;
  // The pages are the application's own: a video that another window asks to play (a clip review
  // sent from the register list) must play with its sound, without a click in this window first.
  // WebKitGTK's default policy lets only muted media start that way.
  WebKitWebsitePolicies* policies =
      webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
  view_ = WEBKIT_WEB_VIEW(g_object_new(
      WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
      "is-controlled-by-automation", automation, "website-policies", policies, nullptr));
  g_object_unref(policies);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, automation);
  webkit_settings_set_enable_write_console_messages_to_stdout(
      settings, app_.parts_->settings.page_console_to_stdout);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);

  if (options.background_color) {
    const Rgba& c = *options.background_color;
    GdkRGBA rgba{c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0};
    webkit_web_view_set_background_color(view_, &rgba);
    // The window's own background too, so nothing light shows before the first paint.
    GtkCssProvider* css = gtk_css_provider_new();
    std::string rule = "window { background-color: " + css_colour(c) + "; }";
    gtk_css_provider_load_from_data(css, rule.c_str(), -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window_)),
                                   GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
  }

  g_signal_connect(view_, "load-changed", G_CALLBACK(on_load_changed), this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));

  g_signal_connect(window_, "configure-event", G_CALLBACK(on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(on_window_state), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(on_map), this);
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(window_, "destroy", G_CALLBACK(on_destroy), this);

  if (options.x && options.y) {
    set_position(*options.x, *options.y);
  } else if (options.center) {
    center();
  }
  if (options.maximized) gtk_window_maximize(window_);
  // A hidden window is realized at its size, so its page can measure and lay itself out.
  gtk_widget_realize(GTK_WIDGET(window_));
  if (options.visible) show();
}

HostWindow::~HostWindow() {
  if (!destroyed_ && window_) {
    g_signal_handlers_disconnect_by_data(window_, this);
    gtk_widget_destroy(GTK_WIDGET(window_));
  }
  if (window_) g_object_unref(window_);
}

void HostWindow::load(const std::string& url) {
  webkit_web_view_load_uri(view_, url.c_str());
}

void HostWindow::show() {
  gtk_widget_show(GTK_WIDGET(window_));
}

void HostWindow::hide() {
  gtk_widget_hide(GTK_WIDGET(window_));
}

void HostWindow::minimize() {
  gtk_window_iconify(window_);
}

void HostWindow::unminimize() {
  gtk_window_deiconify(window_);
}

void HostWindow::set_focus() {
  gtk_window_present_with_time(window_, GDK_CURRENT_TIME);
}

void HostWindow::center() {
  std::vector<MonitorInfo> monitors = app_.parts_->monitors();
  PixelRect outer = outer_rect();
  std::optional<MonitorInfo> monitor = monitor_for_rect(monitors, outer);
  if (!monitor) return;
  int s = scale();
  const PixelRect& area = monitor->work_area;
  double x = (area.x + (area.width - outer.width) / 2.0) / s;
  double y = (area.y + (area.height - outer.height) / 2.0) / s;
  set_position(x, y);
}

void HostWindow::set_size(double width, double height) {
  client_width_ = logical(width);
  client_height_ = logical(height);
  gtk_window_resize(window_, std::max(1, client_width_), std::max(1, client_height_));
}

void HostWindow::set_position(double x, double y) {
  // With the default gravity the window system places the frame's corner here: the outer position.
  gtk_window_move(window_, logical(x), logical(y));
  client_x_ = logical(x) + frame_left_;
  client_y_ = logical(y) + frame_top_;
}

void HostWindow::set_size_constraints(std::optional<double> min_width,
                                      std::optional<double> min_height,
                                      std::optional<double> max_width,
                                      std::optional<double> max_height) {
  min_width_ = min_width;
  min_height_ = min_height;
  max_width_ = max_width;
  max_height_ = max_height;
  apply_geometry_hints();
}

void HostWindow::apply_geometry_hints() {
  GdkGeometry hints{};
  int mask = 0;
  if (min_width_ || min_height_) {
    hints.min_width = min_width_ ? logical(*min_width_) : 1;
    hints.min_height = min_height_ ? logical(*min_height_) : 1;
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (max_width_ || max_height_) {
    hints.max_width = max_width_ ? logical(*max_width_) : G_MAXINT / 4;
    hints.max_height = max_height_ ? logical(*max_height_) : G_MAXINT / 4;
    mask |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(window_, nullptr, mask ? &hints : nullptr,
                                static_cast<GdkWindowHints>(mask));
}

void HostWindow::set_fullscreen(bool fullscreen) {
  if (fullscreen) {
    gtk_window_fullscreen(window_);
  } else {
    gtk_window_unfullscreen(window_);
  }
}

void HostWindow::set_title(const std::string& title) {
  gtk_window_set_title(window_, title.c_str());
}

bool HostWindow::is_visible() const {
  return gtk_widget_get_visible(GTK_WIDGET(window_));
}

bool HostWindow::is_focused() const {
  return gtk_window_is_active(window_);
}

std::string HostWindow::title() const {
  const char* title = gtk_window_get_title(window_);
  return title ? title : "";
}

int HostWindow::scale() const {
  return std::max(1, gtk_widget_get_scale_factor(GTK_WIDGET(window_)));
}

PixelRect HostWindow::inner_rect() const {
  int s = scale();
  return PixelRect{client_x_ * s, client_y_ * s, client_width_ * s, client_height_ * s};
}

PixelRect HostWindow::outer_rect() const {
  int s = scale();
  return PixelRect{(client_x_ - frame_left_) * s, (client_y_ - frame_top_) * s,
                   (client_width_ + frame_extra_width_) * s,
                   (client_height_ + frame_extra_height_) * s};
}

void HostWindow::update_frame() {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (!gdk || !gtk_widget_get_mapped(GTK_WIDGET(window_))) return;
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  int origin_x = 0, origin_y = 0;
  gdk_window_get_origin(gdk, &origin_x, &origin_y);
  frame_left_ = origin_x - frame.x;
  frame_top_ = origin_y - frame.y;
  frame_extra_width_ = frame.width - gdk_window_get_width(gdk);
  frame_extra_height_ = frame.height - gdk_window_get_height(gdk);
}

void HostWindow::destroy() {
  if (!destroyed_) gtk_widget_destroy(GTK_WIDGET(window_));
}

gboolean HostWindow::on_configure(GtkWidget*, GdkEventConfigure* event, gpointer data) {
  auto* self = static_cast<HostWindow*>(data);
  bool moved = event->x != self->client_x_ || event->y != self->client_y_;
  bool resized = event->width != self->client_width_ || event->height != self->client_height_;
  self->client_x_ = event->x;
  self->client_y_ = event->y;
  self->client_width_ = event->width;
  self->client_height_ = event->height;
  self->update_frame();
  if (moved) self->app_.parts_->on_window_moved(*self);
  if (resized) self->app_.parts_->on_window_resized(*self);
  return FALSE;
}

void HostWindow::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  // A new document replaces the page: the listeners of the old one go with it.
  if (event == WEBKIT_LOAD_COMMITTED) {
    auto* self = static_cast<HostWindow*>(data);
    self->app_.parts_->events.forget_window(self->label_);
  }
}

gboolean HostWindow::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                      WebKitPolicyDecisionType type, gpointer data) {
  auto* self = static_cast<HostWindow*>(data);
  const std::string& origin = self->app_.parts_->page_origin;
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      // Every frame stays on the program's pages: a dropped file, a link or a script cannot put
      // a foreign document (with the page's rights, or beside its invoke key) into a window.
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri && is_page_uri(origin, uri)) return FALSE;
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    case WEBKIT_POLICY_DECISION_TYPE_RESPONSE: {
      auto* response = WEBKIT_RESPONSE_POLICY_DECISION(decision);
      const char* uri =
          webkit_uri_request_get_uri(webkit_response_policy_decision_get_request(response));
      const bool own = uri && is_page_uri(origin, uri);
      // Nothing is downloaded, and no document from elsewhere is shown.
      if (!webkit_response_policy_decision_is_mime_type_supported(response) ||
          (webkit_response_policy_decision_is_main_frame_main_resource(response) && !own)) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }
      return FALSE;
    }
    default:
      return FALSE;
  }
}

void HostWindow::on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason,
                                           gpointer data) {
  auto* self = static_cast<HostWindow*>(data);
  if (self->destroyed_) return;
  const auto now = std::chrono::steady_clock::now();
  const CrashRecovery recovery = recovery_after_web_process_end(self->last_web_process_end_, now);
  self->last_web_process_end_ = now;
  // The listeners of the page that went are gone with it.
  self->app_.parts_->events.forget_window(self->label_);
  if (recovery == CrashRecovery::reload) {
    std::fprintf(stderr, "The page of window %s stopped; loading it again.\n",
                 self->label_.c_str());
    webkit_web_view_reload(view);
    return;
  }
  std::fprintf(stderr,
               "The page of window %s stopped again within a minute; showing an error page.\n",
               self->label_.c_str());
  const std::string html = crashed_page_html(self->app_.parts_->context.config.product_name);
  const std::string page = self->app_.parts_->page_origin + "/";
  webkit_web_view_load_alternate_html(view, html.c_str(), page.c_str(), page.c_str());
}

gboolean HostWindow::on_map(GtkWidget*, GdkEvent*, gpointer data) {
  static_cast<HostWindow*>(data)->update_frame();
  return FALSE;
}

gboolean HostWindow::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  auto* self = static_cast<HostWindow*>(data);
  self->minimized_ = (event->new_window_state & GDK_WINDOW_STATE_ICONIFIED) != 0;
  self->maximized_ = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  self->fullscreen_ = (event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
  return FALSE;
}

gboolean HostWindow::on_delete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<HostWindow*>(data);
  return self->app_.parts_->on_user_close(*self) ? TRUE : FALSE;
}

void HostWindow::on_destroy(GtkWidget*, gpointer data) {
  auto* self = static_cast<HostWindow*>(data);
  self->destroyed_ = true;
  self->app_.parts_->on_window_destroyed(*self);
}

}  // namespace framework
