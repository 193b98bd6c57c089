#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvi::export_video {

// The export options that reach the native side.
struct VideoExportSettings {
  std::string resolution;
  bool maintain_original_resolution = false;
  std::string quality;
  std::string fps;
  bool export_audio = true;
  bool show_clip_name = true;
  bool show_notes = true;
  std::string text_position;

  bool operator==(const VideoExportSettings&) const = default;
};

// Used whenever a command received no settings.
VideoExportSettings default_export_settings();

struct FrameSize {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const FrameSize&) const = default;
};

// "<width> x <height>" (also with U+00D7); anything unreadable or zero gives 1280 x 720.
FrameSize parse_resolution(std::string_view text);

// Digits only, optionally one leading "+", fitting 32 bits; the number when it is one.
std::optional<std::uint32_t> parse_unsigned_32(std::string_view text);

// scale and pad to the resolution, or pad the kept source size, to even sides (H.264 in 4:2:0
// needs them); then fps when it is usable and at most 240.
std::vector<std::string> build_video_filters(const VideoExportSettings& settings);

// "20", "24" or "28"; any unknown quality encodes as high quality.
std::string constant_rate_factor(std::string_view quality);

// The overlay's y in FFmpeg's overlay filter: "0" at the top, "H-h" at the bottom.
std::string overlay_y(std::string_view text_position);

}  // namespace korvi::export_video
