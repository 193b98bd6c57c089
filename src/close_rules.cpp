#include "src/close_rules.h"

#include <array>

namespace korvi {
namespace {

constexpr std::array<std::string_view, 6> kChildWindows = {
    "matrix-window",        "playlist-window",          "clip-editor-window",
    "register-feed-window", "presentation-mode-window", "video-export-settings-window"};

constexpr std::string_view kVideoPrefix = "video-window-";
constexpr std::string_view kWorkflowPrefix = "workflow-window-";

// A failed visibility query counts as not visible.
bool visible(const framework::WindowRegistry& windows, std::string_view label) {
  auto answer = windows.is_visible(label);
  return answer && *answer;
}

}  // namespace

bool is_child_label(std::string_view label) {
  for (std::string_view child : kChildWindows) {
    if (label == child) return true;
  }
  return label.starts_with(kVideoPrefix) || label.starts_with(kWorkflowPrefix);
}

bool is_known_label(std::string_view label) { return label == "main" || label == "launcher" || is_child_label(label); }

void handle_window_event(std::string_view label, framework::WindowEvent& event, framework::WindowRegistry& windows) {
  if (event.kind != framework::WindowEvent::Kind::close_requested) return;

  if (label == "main") {
    // The main window is never closed: it gives way to the launcher unless a child window shows.
    event.prevent_close();
    for (const std::string& other : windows.window_labels()) {
      if (is_child_label(other) && visible(windows, other)) return;
    }
    (void)windows.hide(label);
    if (windows.has_window("launcher")) {
      (void)windows.show("launcher");
      (void)windows.unminimize("launcher");
      (void)windows.set_focus("launcher");
    }
    return;
  }
  if (label.starts_with(kVideoPrefix)) return;
  if (label == "launcher") {
    windows.request_exit(0);
    return;
  }
  for (const std::string& other : windows.window_labels()) {
    if (other != label && is_known_label(other) && visible(windows, other)) return;
  }
  windows.request_exit(0);
}

}  // namespace korvi
