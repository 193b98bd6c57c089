#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/embedded_assets.h"

namespace framework {

// Decodes %XX escapes; bytes that do not form valid UTF-8 afterwards become U+FFFD.
std::string percent_decode_lossy(std::string_view text);

// The content type of an asset by its key's extension ("text/html" for pages).
std::string content_type_for_key(std::string_view key);

struct PageAnswer {
  const EmbeddedAsset* asset;
  std::string content_type;
};

// Finds the asset that answers a request path of the page protocol: the exact key, then the key
// with ".html", then with "/index.html", then "/index.html" itself (so every route path gets the
// entry page). Empty only when the table has no "/index.html".
std::optional<PageAnswer> resolve_page_path(std::string_view path, const EmbeddedAssets& assets);

}  // namespace framework
