#include <gtest/gtest.h>

#include "src/commands/export/unicode_text.h"

namespace ex = korvi::export_video;

TEST(UnicodeText, TrimsUnicodeWhiteSpaceAndReplacesInvalidBytes) {
  const std::pair<const char*, const char*> trims[] = {
      {"  a b  ", "a b"}, {"\u00A0\u2003x\u3000\n", "x"}, {"\u200Bx", "\u200Bx"}, {" \t\r\n", ""}};
  for (auto [text, trimmed] : trims) EXPECT_EQ(ex::trim_unicode_whitespace(text), trimmed) << text;

  // One replacement per maximal invalid subsequence, as browsers and Rust decode.
  const std::pair<std::string, std::string> lossy[] = {
      {"ok", "ok"},
      {"a\xff"
       "b",
       "a\uFFFD"
       "b"},
      {"\xe2\x82", "\uFFFD"},
      {"\xe2\x82"
       "a",
       "\uFFFD"
       "a"},
      {"\xf0\x9f\x98\x80", "\U0001F600"},
      {"\xed\xa0\x80", "\uFFFD\uFFFD\uFFFD"},
      {"\xc0\xaf", "\uFFFD\uFFFD"},
  };
  for (const auto& [bytes, text] : lossy) EXPECT_EQ(ex::lossy_utf8(bytes), text);
  EXPECT_EQ(ex::split_words("  one\u00A0two  three "),
            (std::vector<std::string>{"one", "two", "three"}));
}
