#include "src/commands/export/export_file_name.h"

#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

namespace {

bool is_forbidden(char32_t c) {
  constexpr std::u32string_view forbidden = U"\"*/:<>?\\|";
  return forbidden.find(c) != std::u32string_view::npos || c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

}  // namespace

std::string sanitize_export_file_name(std::string_view name) {
  std::u32string code_points = decode_utf8(name);
  for (char32_t& c : code_points) {
    if (is_forbidden(c)) c = U'_';
  }
  return encode_utf8(code_points);
}

std::string export_file_name(std::string_view output_name) {
  std::string name = trim_unicode_whitespace(sanitize_export_file_name(output_name));
  const std::size_t first = name.find_first_not_of('.');
  name = first == std::string::npos ? std::string()
                                    : name.substr(first, name.find_last_not_of('.') - first + 1);
  if (name.empty()) name = "clip";
  std::string tail = name.size() >= 4 ? name.substr(name.size() - 4) : name;
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  if (tail != ".mp4") name += ".mp4";
  return name;
}

std::string numbered_file_name(std::string_view prefix, std::size_t n, std::string_view extension) {
  std::string digits = std::to_string(n);
  if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
  return std::string(prefix) + digits + std::string(extension);
}

}  // namespace korvi::export_video
