#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvi::export_video {

// The White_Space property of Unicode: what pages and users mean by blank.
bool is_unicode_whitespace(char32_t code_point);

// The code points of UTF-8 text; each maximal invalid subsequence becomes one U+FFFD.
std::u32string decode_utf8(std::string_view bytes);
std::string encode_utf8(std::u32string_view code_points);
// Bytes as valid UTF-8, invalid sequences replaced by U+FFFD.
std::string lossy_utf8(std::string_view bytes);

// The text without Unicode white space at either end.
std::string trim_unicode_whitespace(std::string_view text);
bool is_blank(std::string_view text);

// The words of a text split at runs of Unicode white space (no empty words).
std::vector<std::string> split_words(std::string_view text);

}  // namespace korvi::export_video
