#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "framework/result.h"

namespace framework {

// What a window-event listener may do with the application's windows, all on the main thread.
class WindowRegistry {
 public:
  virtual ~WindowRegistry() = default;

  // Labels of every window that carries a web view, in no particular order.
  virtual std::vector<std::string> window_labels() const = 0;
  virtual bool has_window(std::string_view label) const = 0;
  // Shown and not hidden (a minimised window is still visible).
  virtual Result<bool> is_visible(std::string_view label) const = 0;
  virtual Result<void> hide(std::string_view label) = 0;
  virtual Result<void> show(std::string_view label) = 0;
  virtual Result<void> unminimize(std::string_view label) = 0;
  virtual Result<void> set_focus(std::string_view label) = 0;
  // Posts an exit request with the code to the event loop; takes effect after the listener returns.
  virtual void request_exit(int code) = 0;
};

// One event of one window as the window-event listener receives it.
struct WindowEvent {
  enum class Kind { close_requested, destroyed, focused, moved, resized };
  Kind kind = Kind::close_requested;
  // For a close request: set by the listener to keep the window open.
  bool close_prevented = false;
  void prevent_close() { close_prevented = true; }
};

}  // namespace framework
