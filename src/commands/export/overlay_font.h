#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace korvi::export_video {

// A pixel of a rasterised glyph: where it lies on the canvas and how much of it the outline covers.
using CoverageSink = std::function<void(long x, long y, float coverage)>;

// One TrueType or OpenType face read whole into memory (the first face of a collection), measured
// and drawn in font units scaled by pixel size / (ascender - descender), without hinting.
class OverlayFont {
 public:
  // None when the file cannot be read or parsed as a font.
  static std::optional<OverlayFont> load(const std::filesystem::path& path);

  OverlayFont(OverlayFont&&) noexcept;
  OverlayFont& operator=(OverlayFont&&) noexcept;
  ~OverlayFont();

  float scale(float pixel_size) const;
  float ascender() const;
  // The advance of the character's glyph (glyph 0 for a character the font lacks), in font units.
  float advance(char32_t character) const;
  // The text's advance at the pixel size, rounded up to a whole pixel; no kerning.
  float measure(std::string_view utf8_text, float pixel_size) const;
  // Rasterises each character of the line at the pen position, advancing the pen; coverage is
  // reported for every pixel of the glyph's bounds, clipping is the sink's business.
  void draw_line(std::string_view utf8_text, float pixel_size, float pen_x, float baseline_y,
                 const CoverageSink& sink) const;

 private:
  struct Face;
  explicit OverlayFont(std::unique_ptr<Face> face);
  std::unique_ptr<Face> face_;
};

}  // namespace korvi::export_video
