#include "framework/core/content_types.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace framework {

std::string content_type_for_path(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 28> types{{
      {"html", "text/html"},        {"js", "text/javascript"},   {"mjs", "text/javascript"},
      {"css", "text/css"},          {"woff2", "font/woff2"},     {"mp4", "video/mp4"},
      {"m4v", "video/mp4"},         {"mov", "video/quicktime"},  {"webm", "video/webm"},
      {"mkv", "video/x-matroska"},  {"ogv", "video/ogg"},        {"mp3", "audio/mpeg"},
      {"m4a", "audio/mp4"},         {"wav", "audio/wav"},        {"ogg", "audio/ogg"},
      {"png", "image/png"},         {"jpg", "image/jpeg"},       {"jpeg", "image/jpeg"},
      {"gif", "image/gif"},         {"webp", "image/webp"},      {"svg", "image/svg+xml"},
      {"bmp", "image/bmp"},         {"ico", "image/x-icon"},     {"json", "application/json"},
      {"txt", "text/plain"},        {"csv", "text/csv"},         {"pdf", "application/pdf"},
      {"srt", "application/x-subrip"},
  }};
  std::size_t slash = path.rfind('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return "application/octet-stream";
  std::string extension(name.substr(dot + 1));
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& [known, type] : types) {
    if (known == extension) return std::string(type);
  }
  return "application/octet-stream";
}

}  // namespace framework
