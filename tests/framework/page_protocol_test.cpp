#include <gtest/gtest.h>

#include <array>

#include "framework/core/page_protocol.h"

namespace {

constexpr std::uint8_t kBytes[] = {0};
constexpr std::array<framework::EmbeddedAsset, 5> kTable = {{
    {"/index.html", kBytes},
    {"/assets/index-BrYklIrc.js", kBytes},
    {"/assets/index-HTGPXdNr.css", kBytes},
    {"/assets/korvi-icon-Co-VWwCU.png", kBytes},
    {"/docs/index.html", kBytes},
}};

}  // namespace

TEST(PageProtocol, ResolvesPathsToAssets) {
  framework::EmbeddedAssets assets{kTable, {}, {}};
  struct Case {
    const char* path;
    const char* key;
    const char* type;
  };
  const Case cases[] = {
      {"/", "/index.html", "text/html"},
      {"", "/index.html", "text/html"},
      {"/korvi", "/index.html", "text/html"},
      {"/korvi/", "/index.html", "text/html"},
      {"/korvi/projects/abc", "/index.html", "text/html"},
      {"/video-window/1f2e", "/index.html", "text/html"},
      {"/assets/index-BrYklIrc.js", "/assets/index-BrYklIrc.js", "text/javascript"},
      {"/assets/INDEX-BrYklIrc.js", "/index.html", "text/html"},
      {"/assets/index-HTGPXdNr.css", "/assets/index-HTGPXdNr.css", "text/css"},
      {"/assets/korvi-icon-Co-VWwCU.png", "/assets/korvi-icon-Co-VWwCU.png", "image/png"},
      {"/assets%2Findex-BrYklIrc.js", "/assets/index-BrYklIrc.js", "text/javascript"},
      {"/korvi%2Fsettings", "/index.html", "text/html"},
      {"/index", "/index.html", "text/html"},
      {"/docs", "/docs/index.html", "text/html"},
      {"/docs/", "/docs/index.html", "text/html"},
  };
  for (const Case& c : cases) {
    auto answer = framework::resolve_page_path(c.path, assets);
    ASSERT_TRUE(answer) << c.path;
    EXPECT_EQ(answer->asset->key, c.key) << c.path;
    EXPECT_EQ(answer->content_type, c.type) << c.path;
  }
}

TEST(PageProtocol, NoEntryPageNoAnswer) {
  std::array<framework::EmbeddedAsset, 1> table = {{{"/assets/a.js", kBytes}}};
  framework::EmbeddedAssets assets{table, {}, {}};
  EXPECT_FALSE(framework::resolve_page_path("/korvi", assets));
}

TEST(PageProtocol, PercentDecodingReplacesInvalidUtf8) {
  EXPECT_EQ(framework::percent_decode_lossy("/a%20b"), "/a b");
  EXPECT_EQ(framework::percent_decode_lossy("/%D0%BA"), "/\xD0\xBA");
  EXPECT_EQ(framework::percent_decode_lossy("/%FF"), "/\xEF\xBF\xBD");
  EXPECT_EQ(framework::percent_decode_lossy("/%zz%4"), "/%zz%4");
}
