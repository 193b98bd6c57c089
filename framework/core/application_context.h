#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/core/access_policy.h"
#include "framework/core/embedded_assets.h"
#include "framework/core/window_icon.h"
#include "framework/json/json_value.h"
#include "framework/result.h"

namespace framework {

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 255;
};

// A window the framework creates by itself when the loop is ready. Sizes and positions are
// logical pixels; sizes are inner sizes.
struct WindowConfig {
  std::string label;
  std::string url = "/";
  std::string title;
  double width = 800;
  double height = 600;
  std::optional<double> min_width, min_height, max_width, max_height;
  std::optional<double> x, y;
  bool center = false;
  bool resizable = true;
  bool maximized = false;
  bool decorations = true;
  bool focus = true;
  bool visible = true;
  bool create = true;
  std::optional<Rgba> background_color;
};

struct ApplicationConfig {
  std::string identifier;
  std::string product_name;
  std::string version;
  std::vector<WindowConfig> windows;
  // The page protocol's scheme; pages are served from <scheme>://localhost.
  std::string page_scheme = "app";
  bool local_file_protocol = true;
  // Glob patterns of files pages may load through the local-file protocol ("$HOME" expanded).
  std::vector<std::string> local_file_scope;
  std::optional<std::string> content_security_policy;
  bool freeze_prototype = false;
  bool global_page_api = false;
  std::string frontend_folder;
  std::string development_url;
  std::vector<std::string> bundle_icons;
  // Per-service settings, keyed by service name ("sql": {"preload": [...]}).
  std::map<std::string, json::Value> service_settings;
};

struct SemanticVersion {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre_release;
  std::string build_metadata;
};
Result<SemanticVersion> parse_semantic_version(std::string_view text);

struct PackageInformation {
  std::string name;
  SemanticVersion version;
  std::string authors;
  std::string description;
  std::string short_name;
};

struct ApplicationContext {
  ApplicationConfig config;
  PackageInformation package;
  std::optional<WindowIcon> default_window_icon;
  AccessPolicy access_policy;
  EmbeddedAssets assets;
};

}  // namespace framework
