#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "src/commands/export/export_settings.h"

namespace korvi::export_video {

struct Rgba {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  std::uint8_t alpha = 0;
  bool operator==(const Rgba&) const = default;
};

inline constexpr Rgba kOverlayBackground{2, 6, 23, 212};
inline constexpr Rgba kOverlayAccent{251, 191, 36, 255};
inline constexpr Rgba kOverlayNotesColour{248, 250, 252, 245};
inline constexpr std::uint32_t kOverlayLeastWidth = 640;
inline constexpr int kOverlayAccentColumns = 6;
inline constexpr float kOverlayPenX = 28;
inline constexpr float kClipNameSize = 30;
inline constexpr float kNotesSize = 24;
// Wider canvases than any video encoder takes give no overlay rather than a huge allocation.
inline constexpr std::uint32_t kOverlayMostWidth = 16384;

struct OverlayTextLine {
  std::string text;
  float pixel_size = 0;
  Rgba colour;
  bool operator==(const OverlayTextLine&) const = default;
};

// The trimmed clip name and notes that the settings ask for; either may be empty (not drawn).
struct OverlayTexts {
  std::string clip_name;
  std::string notes;
  bool empty() const { return clip_name.empty() && notes.empty(); }
};
OverlayTexts overlay_texts(std::string_view clip_name, std::string_view notes,
                           const VideoExportSettings& settings);

// The resolution's width, at least 640.
std::uint32_t overlay_width(const VideoExportSettings& settings);
// 34 px per line plus 34, within 76 and 260.
std::uint32_t overlay_height(std::size_t line_count);
float overlay_line_top(std::size_t k);
// The canvas width less 64, at least 1.
float notes_wrap_width(std::uint32_t canvas_width);

// The width in pixels of a text at the notes' size, rounded up.
using TextMeasure = std::function<float(std::string_view text)>;

// Lines at the line feeds, words at white space, words packed greedily within the width; a word
// wider than the width stands alone; blank lines disappear.
std::vector<std::string> wrap_notes(std::string_view notes, float wrap_width,
                                    const TextMeasure& measure);

// The clip name at 30 px in the accent colour, then the wrapped notes at 24 px.
std::vector<OverlayTextLine> overlay_lines(const OverlayTexts& texts, std::uint32_t canvas_width,
                                           const TextMeasure& measure);

// Source-over blending of a colour with coverage 0..1 into a straight-alpha pixel.
Rgba blend_pixel(Rgba destination, Rgba colour, float coverage);

// width x height pixels, RGBA, rows from the top.
struct Canvas {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> pixels;

  Rgba at(std::uint32_t x, std::uint32_t y) const;
  void set(std::uint32_t x, std::uint32_t y, Rgba colour);
};

// The background everywhere, the accent bar over the leftmost columns.
Canvas overlay_background(std::uint32_t width, std::uint32_t height);

}  // namespace korvi::export_video
