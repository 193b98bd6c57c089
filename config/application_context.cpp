#include "config/application_context.h"

#include <stdexcept>

#include "config/default_window_icon.h"
#include "config/permission_list.h"
#include "config/product_identity.h"

namespace korvi::config {
namespace {

template <class T>
T unwrap(framework::Result<T> result) {
  if (!result) throw std::runtime_error("called `Result::unwrap()` on an `Err` value: " + result.error());
  return std::move(*result);
}

framework::Result<std::string> parse_development_url(std::string text) {
  auto scheme_end = text.find("://");
  if (scheme_end == std::string::npos || scheme_end == 0 || scheme_end + 3 >= text.size()) {
    return std::unexpected("relative URL without a base: `" + text + "`");
  }
  return text;
}

framework::WindowConfig launcher_window() {
  framework::WindowConfig window;
  window.label = "launcher";
  window.url = "/";
  window.title = "ZANTROVE";
  window.width = 620;
  window.height = 560;
  window.min_width = 560;
  window.min_height = 520;
  window.center = true;
  window.visible = false;
  window.background_color = framework::Rgba{5, 9, 20, 255};
  return window;
}

}  // namespace

framework::ApplicationContext build_application_context(framework::EmbeddedAssets assets) {
  framework::ApplicationConfig config;
  config.product_name = kProductName;
  config.version = kVersion;
  config.identifier = kIdentifier;
  config.windows.push_back(launcher_window());
  config.page_scheme = kPageScheme;
  config.local_file_protocol = true;
  config.local_file_scope = {"$HOME/**", "/Volumes/**"};
  config.frontend_folder = "../dist";
  config.development_url = unwrap(parse_development_url("http://localhost:1420"));
  config.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                         "icons/icon.ico"};
  config.service_settings["sql"] = framework::json::Value::object(
      {{"preload", framework::json::Value::array({"sqlite:korvi.db"})}});

  framework::PackageInformation package;
  package.name = kProductName;
  package.version = unwrap(framework::parse_semantic_version(kVersion));
  package.authors = "Korvi contributors";
  package.description = "A lightweight basketball video tagging application.";
  package.short_name = "korvi";

  framework::AccessPolicy policy(unwrap(build_permission_list()), {}, false);

  framework::ApplicationContext context;
  context.config = std::move(config);
  context.package = std::move(package);
  context.access_policy = std::move(policy);
  context.assets = std::move(assets);
  context.default_window_icon = default_window_icon();
  return context;
}

}  // namespace korvi::config
