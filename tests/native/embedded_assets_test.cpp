#include <brotli/decode.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "config/default_window_icon.h"
#include "config/embedded_assets.h"

namespace {

std::optional<std::string> decompress(std::span<const std::uint8_t> compressed) {
  std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> state(
      BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), BrotliDecoderDestroyInstance);
  std::size_t available_in = compressed.size();
  const std::uint8_t* next_in = compressed.data();
  std::string out;
  std::array<std::uint8_t, 1 << 16> buffer{};
  BrotliDecoderResult result;
  do {
    std::size_t available_out = buffer.size();
    std::uint8_t* next_out = buffer.data();
    result = BrotliDecoderDecompressStream(state.get(), &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - available_out);
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  if (result != BROTLI_DECODER_RESULT_SUCCESS || available_in != 0) return std::nullopt;
  return out;
}

struct PngHeader {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  int bit_depth = 0;
  int colour_type = 0;
};

std::optional<PngHeader> read_png_header(const std::string& bytes) {
  static const std::string signature = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 33 || bytes.compare(0, 8, signature) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
    return std::nullopt;
  }
  auto be32 = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
  };
  return PngHeader{be32(16), be32(20), static_cast<unsigned char>(bytes[24]),
                   static_cast<unsigned char>(bytes[25])};
}

// Keys carry the build's eight-character code between the name and the extension.
const std::regex kScriptKey(R"(/assets/index-[A-Za-z0-9_-]{8}\.js)");
const std::regex kStylesheetKey(R"(/assets/index-[A-Za-z0-9_-]{8}\.css)");
const std::regex kImageKey(R"(/assets/([a-z0-9-]+)-[A-Za-z0-9_-]{8}\.png)");

class EmbeddedAssetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    assets_ = korvi::config::embedded_assets();
    if (assets_.table.empty()) {
      GTEST_SKIP() << "the embedded asset table is empty: build the pages (cd ui && npm run build) "
                      "before the native build";
    }
  }

  std::string key_matching(const std::regex& pattern) const {
    for (const auto& asset : assets_.table) {
      if (std::regex_match(asset.key.begin(), asset.key.end(), pattern)) return std::string(asset.key);
    }
    return {};
  }

  std::string content(std::string_view key) const {
    for (const auto& asset : assets_.table) {
      if (asset.key == key) return decompress(asset.brotli_bytes).value_or("");
    }
    return {};
  }

  framework::EmbeddedAssets assets_;
};

TEST_F(EmbeddedAssetsTest, HoldsTheEntryPageScriptStylesheetAndFourImages) {
  std::vector<std::string> images;
  for (const auto& asset : assets_.table) {
    std::match_results<std::string_view::const_iterator> match;
    if (std::regex_match(asset.key.begin(), asset.key.end(), match, kImageKey)) images.push_back(match[1]);
  }
  EXPECT_EQ(assets_.table.size(), 7u);
  EXPECT_FALSE(content("/index.html").empty());
  EXPECT_NE(key_matching(kScriptKey), "");
  EXPECT_NE(key_matching(kStylesheetKey), "");
  ASSERT_EQ(images.size(), 4u);
  EXPECT_EQ(std::count(images.begin(), images.end(), "zantrove-logo"), 1);
  EXPECT_EQ(std::count(images.begin(), images.end(), "korvi-icon"), 1);
}

TEST_F(EmbeddedAssetsTest, EveryEntryDecompressesAndEveryImageHasItsSizeAsEightBitRgb) {
  for (const auto& asset : assets_.table) {
    SCOPED_TRACE(std::string(asset.key));
    const std::optional<std::string> bytes = decompress(asset.brotli_bytes);
    ASSERT_TRUE(bytes.has_value());
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(asset.key.begin(), asset.key.end(), match, kImageKey)) continue;
    const std::optional<PngHeader> header = read_png_header(*bytes);
    ASSERT_TRUE(header.has_value());
    const bool logo = match[1] == "zantrove-logo";
    EXPECT_EQ(header->width, logo ? 1774u : 1254u);
    EXPECT_EQ(header->height, logo ? 887u : 1254u);
    EXPECT_EQ(header->bit_depth, 8);
    EXPECT_EQ(header->colour_type, 2) << "colour type 2 is RGB without alpha";
  }
}

TEST_F(EmbeddedAssetsTest, EntryPageLoadsTheTableScriptThenItsStylesheet) {
  const std::string page = content("/index.html");
  const std::size_t script = page.find("<script type=\"module\" crossorigin src=\"" + key_matching(kScriptKey) + "\">");
  const std::size_t stylesheet =
      page.find("<link rel=\"stylesheet\" crossorigin href=\"" + key_matching(kStylesheetKey) + "\">");
  ASSERT_NE(script, std::string::npos) << page;
  ASSERT_NE(stylesheet, std::string::npos) << page;
  EXPECT_LT(script, stylesheet);
  EXPECT_LT(stylesheet, page.find("</head>"));
  EXPECT_NE(page.find("<div id=\"root\"></div>"), std::string::npos);
}

TEST(DefaultWindowIconTest, IsThirtyTwoSquareOpaqueRgbaWithTheOrangeTag) {
  const framework::WindowIcon icon = korvi::config::default_window_icon();
  EXPECT_EQ(icon.width, 32);
  EXPECT_EQ(icon.height, 32);
  ASSERT_EQ(icon.rgba.size(), 4096u);
  int orange = 0;
  for (std::size_t i = 0; i < icon.rgba.size(); i += 4) {
    EXPECT_EQ(icon.rgba[i + 3], 255) << "pixel " << i / 4;
    if (icon.rgba[i] > 180 && icon.rgba[i + 1] < 140 && icon.rgba[i + 2] < 90) ++orange;
  }
  // A blank or failed render would pass the shape checks; the tag covers about a quarter of the icon.
  EXPECT_GT(orange, 100);
}

}  // namespace
