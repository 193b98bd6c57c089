#include "config/permission_list.h"

#include <array>
#include <string>

namespace korvi::config {
namespace {

using namespace std::string_view_literals;

constexpr std::array kWindowPatterns = {
    "clip-editor-window"sv,  "launcher"sv,      "main"sv,
    "matrix-window"sv,       "playlist-window"sv, "presentation-mode-window"sv,
    "register-feed-window"sv, "video-export-settings-window"sv, "video-window-*"sv,
    "workflow-window-*"sv,
};

constexpr std::array kApp = {"bundle_type"sv, "identifier"sv, "name"sv, "register_listener"sv, "remove_listener"sv,
                             "supports_multiple_windows"sv, "version"sv, "framework_version"sv};
constexpr std::array kEvent = {"emit"sv, "emit_to"sv, "listen"sv, "unlisten"sv};
constexpr std::array kImage = {"from_bytes"sv, "from_path"sv, "new"sv, "rgba"sv, "size"sv};
constexpr std::array kMenu = {"append"sv, "create_default"sv, "get"sv, "insert"sv, "is_checked"sv, "is_enabled"sv,
                              "items"sv, "new"sv, "popup"sv, "prepend"sv, "remove"sv, "remove_at"sv,
                              "set_accelerator"sv, "set_as_app_menu"sv, "set_as_help_menu_for_nsapp"sv,
                              "set_as_window_menu"sv, "set_as_windows_menu_for_nsapp"sv, "set_checked"sv,
                              "set_enabled"sv, "set_icon"sv, "set_text"sv, "text"sv};
constexpr std::array kPath = {"basename"sv, "dirname"sv, "extname"sv, "is_absolute"sv,
                              "join"sv, "normalize"sv, "resolve"sv, "resolve_directory"sv};
constexpr std::array kResources = {"close"sv};
constexpr std::array kTray = {"get_by_id"sv, "new"sv, "remove_by_id"sv, "set_icon"sv, "set_icon_as_template"sv,
                              "set_icon_with_as_template"sv, "set_menu"sv, "set_show_menu_on_left_click"sv,
                              "set_temp_dir_path"sv, "set_title"sv, "set_tooltip"sv, "set_visible"sv};
constexpr std::array kWebviewDefault = {"get_all_webviews"sv, "internal_toggle_devtools"sv, "webview_position"sv,
                                        "webview_size"sv};
constexpr std::array kWebviewCreate = {"create_webview_window"sv};
constexpr std::array kWindowDefault = {
    "activity_name"sv,   "available_monitors"sv, "current_monitor"sv, "cursor_position"sv,
    "get_all_windows"sv, "inner_position"sv,     "inner_size"sv,      "internal_toggle_maximize"sv,
    "is_always_on_top"sv, "is_closable"sv,       "is_decorated"sv,    "is_enabled"sv,
    "is_focused"sv,      "is_fullscreen"sv,      "is_maximizable"sv,  "is_maximized"sv,
    "is_minimizable"sv,  "is_minimized"sv,       "is_resizable"sv,    "is_visible"sv,
    "monitor_from_point"sv, "outer_position"sv,  "outer_size"sv,      "primary_monitor"sv,
    "scale_factor"sv,    "scene_identifier"sv,   "theme"sv,           "title"sv};
constexpr std::array kWindowQueries = {"available_monitors"sv, "current_monitor"sv, "get_all_windows"sv,
                                       "monitor_from_point"sv, "outer_position"sv,  "outer_size"sv,
                                       "primary_monitor"sv};
constexpr std::array kWindowOperations = {"center"sv,         "close"sv,          "hide"sv,
                                          "minimize"sv,       "set_focus"sv,      "set_fullscreen"sv,
                                          "set_position"sv,   "set_simple_fullscreen"sv, "set_size"sv,
                                          "set_size_constraints"sv, "show"sv,     "unminimize"sv};
constexpr std::array kDialog = {"message"sv, "open"sv, "save"sv};
constexpr std::array kSqlDefault = {"close"sv, "load"sv, "select"sv};
constexpr std::array kSqlExecute = {"execute"sv};

// The grant: `core:default` (the nine core defaults), then the explicit permissions. Each
// explicit `allow-<command>` permission is listed with its one command.
constexpr std::array kGrants = {
    PermissionGrant{"app", "core:app:default", kApp},
    PermissionGrant{"event", "core:event:default", kEvent},
    PermissionGrant{"image", "core:image:default", kImage},
    PermissionGrant{"menu", "core:menu:default", kMenu},
    PermissionGrant{"path", "core:path:default", kPath},
    PermissionGrant{"resources", "core:resources:default", kResources},
    PermissionGrant{"tray", "core:tray:default", kTray},
    PermissionGrant{"webview", "core:webview:default", kWebviewDefault},
    PermissionGrant{"webview", "core:webview:allow-create-webview-window", kWebviewCreate},
    PermissionGrant{"window", "core:window:default", kWindowDefault},
    PermissionGrant{"window", "core:window:allow-<query>", kWindowQueries},
    PermissionGrant{"window", "core:window:allow-<operation>", kWindowOperations},
    PermissionGrant{"dialog", "dialog:default", kDialog},
    PermissionGrant{"sql", "sql:default", kSqlDefault},
    PermissionGrant{"sql", "sql:allow-execute", kSqlExecute},
};

}  // namespace

std::span<const std::string_view> window_label_patterns() { return kWindowPatterns; }

std::span<const PermissionGrant> permission_grants() { return kGrants; }

framework::Result<framework::PermissionList> build_permission_list() {
  framework::PermissionList list;
  for (const PermissionGrant& grant : kGrants) {
    for (std::string_view command : grant.commands) {
      framework::PermissionEntry entry;
      entry.context = framework::CallerOrigin::Context::local;
      for (std::string_view pattern : kWindowPatterns) {
        auto compiled = framework::GlobPattern::compile(pattern);
        if (!compiled) return std::unexpected(compiled.error());
        entry.windows.push_back(std::move(*compiled));
      }
      list["plugin:" + std::string(grant.module) + "|" + std::string(command)].push_back(std::move(entry));
    }
  }
  return list;
}

}  // namespace korvi::config
