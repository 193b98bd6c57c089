#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/embedded_assets.h"
#include "framework/core/percent_decoding.h"

namespace framework {

struct PageAnswer {
  const EmbeddedAsset* asset;
  std::string content_type;
};

// Finds the asset that answers a request path of the page protocol: the exact key, then the key
// with ".html", then with "/index.html", then "/index.html" itself (so every route path gets the
// entry page). Empty only when the table has no "/index.html".
std::optional<PageAnswer> resolve_page_path(std::string_view path, const EmbeddedAssets& assets);

}  // namespace framework
