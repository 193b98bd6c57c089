#include "src/commands/export/export_settings.h"

#include <limits>

#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

namespace {

constexpr std::uint32_t kHighestFps = 240;

}  // namespace

VideoExportSettings default_export_settings() {
  return VideoExportSettings{"1280 x 720", false, "High Quality", "25", true, true, true, "bottom"};
}

std::optional<std::uint32_t> parse_unsigned_32(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  }
  return static_cast<std::uint32_t>(value);
}

FrameSize parse_resolution(std::string_view text) {
  constexpr FrameSize fallback{1280, 720};
  std::string normalised;
  normalised.reserve(text.size());
  constexpr std::string_view multiplication_sign = "\u00D7";
  for (std::size_t at = 0; at < text.size();) {
    if (text.substr(at, multiplication_sign.size()) == multiplication_sign) {
      normalised.push_back('x');
      at += multiplication_sign.size();
    } else {
      normalised.push_back(text[at++]);
    }
  }
  const std::size_t separator = normalised.find('x');
  if (separator == std::string::npos) return fallback;
  const std::size_t second_end = normalised.find('x', separator + 1);
  const std::string_view all(normalised);
  auto width = parse_unsigned_32(trim_unicode_whitespace(all.substr(0, separator)));
  auto height = parse_unsigned_32(trim_unicode_whitespace(
      all.substr(separator + 1, second_end == std::string::npos ? std::string_view::npos
                                                                : second_end - separator - 1)));
  if (!width || !height || *width == 0 || *height == 0) return fallback;
  return FrameSize{*width, *height};
}

std::vector<std::string> build_video_filters(const VideoExportSettings& settings) {
  // libx264 with yuv420p takes only even sizes: an odd one grows by a black line.
  constexpr std::uint64_t kEven = 2;
  std::vector<std::string> filters;
  if (settings.maintain_original_resolution) {
    filters.emplace_back("pad=ceil(iw/2)*2:ceil(ih/2)*2");
  } else {
    const FrameSize size = parse_resolution(settings.resolution);
    const std::string w = std::to_string((size.width + kEven - 1) / kEven * kEven);
    const std::string h = std::to_string((size.height + kEven - 1) / kEven * kEven);
    filters.push_back("scale=" + w + ":" + h + ":force_original_aspect_ratio=decrease");
    filters.push_back("pad=" + w + ":" + h + ":(ow-iw)/2:(oh-ih)/2:color=black");
  }
  // Beyond any real frame rate, a rate only makes the encode last for days.
  if (auto fps = parse_unsigned_32(settings.fps); fps && *fps > 0 && *fps <= kHighestFps)
    filters.push_back("fps=" + settings.fps);
  return filters;
}

std::string constant_rate_factor(std::string_view quality) {
  if (quality == "Medium Quality") return "24";
  if (quality == "Low Quality") return "28";
  return "20";
}

std::string overlay_y(std::string_view text_position) {
  return text_position == "top" ? "0" : "H-h";
}

}  // namespace korvi::export_video
