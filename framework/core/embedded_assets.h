#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace framework {

// One file of the built pages, compressed with Brotli on its own.
struct EmbeddedAsset {
  std::string_view key;  // "/assets/index-BrYklIrc.js": the path in the pages folder with a leading "/"
  std::span<const std::uint8_t> brotli_bytes;
};

// The pages a program serves from memory through the page protocol.
struct EmbeddedAssets {
  std::span<const EmbeddedAsset> table;
  // Script-source hashes meant for every HTML answer ("'sha256-…'").
  std::vector<std::string> html_csp_hashes;
  // Hashes for single HTML pages, keyed by asset key.
  std::map<std::string, std::vector<std::string>> per_page_hashes;
};

}  // namespace framework
