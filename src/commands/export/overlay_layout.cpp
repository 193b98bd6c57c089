#include "src/commands/export/overlay_layout.h"

#include <algorithm>
#include <cmath>

#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

OverlayTexts overlay_texts(std::string_view clip_name, std::string_view notes,
                           const VideoExportSettings& settings) {
  OverlayTexts texts;
  if (settings.show_clip_name) texts.clip_name = trim_unicode_whitespace(clip_name);
  if (settings.show_notes) texts.notes = trim_unicode_whitespace(notes);
  return texts;
}

std::uint32_t overlay_width(const VideoExportSettings& settings) {
  return std::max(parse_resolution(settings.resolution).width, kOverlayLeastWidth);
}

std::uint32_t overlay_height(std::size_t line_count) {
  const std::size_t height = 34 * line_count + 34;
  return static_cast<std::uint32_t>(std::clamp<std::size_t>(height, 76, 260));
}

float overlay_line_top(std::size_t k) {
  return 18.0f + 34.0f * static_cast<float>(k);
}

float notes_wrap_width(std::uint32_t canvas_width) {
  return std::max(static_cast<float>(canvas_width) - 64.0f, 1.0f);
}

std::vector<std::string> wrap_notes(std::string_view notes, float wrap_width,
                                    const TextMeasure& measure) {
  std::vector<std::string> lines;
  std::size_t begin = 0;
  while (begin < notes.size()) {
    std::size_t end = notes.find('\n', begin);
    if (end == std::string_view::npos) end = notes.size();
    std::string_view text_line = notes.substr(begin, end - begin);
    if (!text_line.empty() && text_line.back() == '\r') text_line.remove_suffix(1);
    begin = end + 1;

    std::string current;
    for (const std::string& word : split_words(text_line)) {
      std::string candidate = current.empty() ? word : current + " " + word;
      if (measure(candidate) > wrap_width && !current.empty()) {
        lines.push_back(std::move(current));
        current = word;
      } else {
        current = std::move(candidate);
      }
    }
    if (!current.empty()) lines.push_back(std::move(current));
  }
  return lines;
}

std::vector<OverlayTextLine> overlay_lines(const OverlayTexts& texts, std::uint32_t canvas_width,
                                           const TextMeasure& measure) {
  std::vector<OverlayTextLine> lines;
  if (!texts.clip_name.empty()) lines.push_back({texts.clip_name, kClipNameSize, kOverlayAccent});
  if (!texts.notes.empty()) {
    for (std::string& line : wrap_notes(texts.notes, notes_wrap_width(canvas_width), measure)) {
      lines.push_back({std::move(line), kNotesSize, kOverlayNotesColour});
    }
  }
  return lines;
}

namespace {

std::uint8_t channel(float value) {
  return static_cast<std::uint8_t>(std::clamp(std::round(value), 0.0f, 255.0f));
}

}  // namespace

Rgba blend_pixel(Rgba destination, Rgba colour, float coverage) {
  const float source_alpha = coverage * static_cast<float>(colour.alpha) / 255.0f;
  const float destination_alpha = static_cast<float>(destination.alpha) / 255.0f;
  const float kept = destination_alpha * (1.0f - source_alpha);
  const float out_alpha = source_alpha + kept;
  if (out_alpha <= 0x1p-23f) return destination;
  auto mix = [&](std::uint8_t source, std::uint8_t target) {
    return channel((static_cast<float>(source) / 255.0f * source_alpha +
                    static_cast<float>(target) / 255.0f * kept) /
                   out_alpha * 255.0f);
  };
  return Rgba{mix(colour.red, destination.red), mix(colour.green, destination.green),
              mix(colour.blue, destination.blue), channel(out_alpha * 255.0f)};
}

Rgba Canvas::at(std::uint32_t x, std::uint32_t y) const {
  const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 4;
  return Rgba{pixels[offset], pixels[offset + 1], pixels[offset + 2], pixels[offset + 3]};
}

void Canvas::set(std::uint32_t x, std::uint32_t y, Rgba colour) {
  const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 4;
  pixels[offset] = colour.red;
  pixels[offset + 1] = colour.green;
  pixels[offset + 2] = colour.blue;
  pixels[offset + 3] = colour.alpha;
}

Canvas overlay_background(std::uint32_t width, std::uint32_t height) {
  Canvas canvas{width, height,
                std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4)};
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      canvas.set(x, y,
                 x < static_cast<std::uint32_t>(kOverlayAccentColumns) ? kOverlayAccent
                                                                       : kOverlayBackground);
    }
  }
  return canvas;
}

}  // namespace korvi::export_video
