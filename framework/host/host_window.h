#pragma once

#include <chrono>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <string>

#include "framework/core/monitor.h"
#include "framework/host/window_options.h"

namespace framework {

class Application;

// One top-level window with its web view. Geometry is kept from configure events, because a
// hidden window's own position query is stale. All on the main thread.
class HostWindow {
 public:
  HostWindow(Application& app, const WindowOptions& options, WebKitWebContext* context,
             WebKitUserContentManager* content);
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  const std::string& label() const { return label_; }
  GtkWindow* gtk_window() const { return window_; }
  WebKitWebView* web_view() const { return view_; }

  void load(const std::string& url);
  void show();
  void hide();
  void minimize();
  void unminimize();
  void set_focus();
  void center();
  // Logical inner size.
  void set_size(double width, double height);
  // Logical outer position.
  void set_position(double x, double y);
  void set_size_constraints(std::optional<double> min_width, std::optional<double> min_height,
                            std::optional<double> max_width, std::optional<double> max_height);
  void set_fullscreen(bool fullscreen);
  void set_title(const std::string& title);

  bool is_visible() const;
  bool is_minimized() const { return minimized_; }
  bool is_maximized() const { return maximized_; }
  bool is_fullscreen() const { return fullscreen_; }
  bool is_focused() const;
  std::string title() const;
  int scale() const;
  // Physical pixels.
  PixelRect outer_rect() const;
  PixelRect inner_rect() const;

  // Set when a page asked for this window's close, so the destroyed event can say so.
  void mark_close_requested_by_page() { close_requested_by_page_ = true; }
  bool close_requested_by_page() const { return close_requested_by_page_; }

  // Destroys the GTK window (the destroy handler then tells the application).
  void destroy();

 private:
  static gboolean on_configure(GtkWidget*, GdkEventConfigure* event, gpointer self);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self);
  static gboolean on_map(GtkWidget*, GdkEvent*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self);
  static void on_destroy(GtkWidget*, gpointer self);
  void apply_geometry_hints();
  // Measures the window manager's frame while the window is mapped; kept for when it is hidden.
  void update_frame();

  Application& app_;
  std::string label_;
  GtkWindow* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool minimized_ = false;
  bool maximized_ = false;
  bool fullscreen_ = false;
  bool close_requested_by_page_ = false;
  bool destroyed_ = false;
  std::optional<std::chrono::steady_clock::time_point> last_web_process_end_;
  // Logical geometry last reported by the window system: the client area's origin and size.
  int client_x_ = 0, client_y_ = 0, client_width_ = 0, client_height_ = 0;
  int frame_left_ = 0, frame_top_ = 0, frame_extra_width_ = 0, frame_extra_height_ = 0;
  std::optional<double> min_width_, min_height_, max_width_, max_height_;
};

}  // namespace framework
