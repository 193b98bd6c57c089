#include "framework/core/page_protocol.h"

#include "framework/core/content_types.h"
#include "framework/core/percent_decoding.h"

#include <algorithm>

namespace framework {
namespace {

const EmbeddedAsset* find_asset(const EmbeddedAssets& assets, std::string_view key) {
  auto found = std::find_if(assets.table.begin(), assets.table.end(),
                            [&](const EmbeddedAsset& asset) { return asset.key == key; });
  return found == assets.table.end() ? nullptr : &*found;
}

}  // namespace

std::optional<PageAnswer> resolve_page_path(std::string_view path, const EmbeddedAssets& assets) {
  if (path.ends_with('/')) path.remove_suffix(1);
  std::string name = percent_decode_lossy(path);
  if (name.empty()) {
    name = "index.html";
  } else if (name.front() == '/') {
    name.erase(0, 1);
  }
  const std::string key = "/" + name;
  for (const std::string& candidate : {key, key + ".html", key + "/index.html", std::string("/index.html")}) {
    if (const EmbeddedAsset* asset = find_asset(assets, candidate)) {
      return PageAnswer{asset, content_type_for_path(asset->key)};
    }
  }
  return std::nullopt;
}

}  // namespace framework
