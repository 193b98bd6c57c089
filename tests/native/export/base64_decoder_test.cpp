#include <gtest/gtest.h>

#include "src/commands/export/base64_decoder.h"

namespace ex = korvi::export_video;

TEST(Base64Decoder, DecodesStandardPaddedText) {
  const std::pair<const char*, std::string> cases[] = {
      {"", ""},        {"QQ==", "A"},        {"QUI=", "AB"},
      {"QUJD", "ABC"}, {"QUJDRA==", "ABCD"}, {"+/+/", "\xfb\xff\xbf"}};
  for (const auto& [text, bytes] : cases) {
    auto decoded = ex::decode_base64(text);
    ASSERT_TRUE(decoded) << text << ": " << decoded.error();
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), bytes) << text;
  }
}

TEST(Base64Decoder, RefusesWithTheDecoderDescriptions) {
  const std::pair<const char*, const char*> cases[] = {
      {"QUJD\nRA==", "Invalid symbol 10, offset 4."},
      {"QUJDRA==\n", "Invalid symbol 10, offset 8."},
      {"QU JD", "Invalid symbol 32, offset 2."},
      {"Q-==", "Invalid symbol 45, offset 1."},
      {"QUJD-UJD", "Invalid symbol 45, offset 4."},
      {"QQ==QUJD", "Invalid symbol 61, offset 2."},
      {"QUJ=QUJD", "Invalid symbol 61, offset 3."},
      {"=QUJ", "Invalid symbol 61, offset 0."},
      {"Q===", "Invalid symbol 61, offset 1."},
      {"QQ=A", "Invalid symbol 61, offset 2."},
      {"QUJDR", "Invalid input length: 5"},
      {"Q", "Invalid input length: 1"},
      {"QQ", "Invalid padding"},
      {"QUI", "Invalid padding"},
      {"QQ=", "Invalid padding"},
      {"QUJDRA=", "Invalid padding"},
      {"QR==", "Invalid last symbol 82, offset 1."},
      {"QUJ=", "Invalid last symbol 74, offset 2."},
  };
  for (auto [text, error] : cases) {
    auto decoded = ex::decode_base64(text);
    ASSERT_FALSE(decoded) << text;
    EXPECT_EQ(decoded.error(), error) << text;
  }
}
