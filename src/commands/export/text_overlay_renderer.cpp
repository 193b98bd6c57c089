#include "src/commands/export/text_overlay_renderer.h"

#include "src/commands/export/export_file_name.h"
#include "src/commands/export/overlay_font.h"
#include "src/commands/export/overlay_layout.h"
#include "src/commands/export/png_file.h"

namespace korvi::export_video {

std::span<const std::filesystem::path> overlay_font_paths() {
  // The Windows fonts' places on this platform are the Microsoft core fonts' Debian folder.
  static const std::vector<std::filesystem::path> paths = {
      "/System/Library/Fonts/Supplemental/Arial Unicode.ttf",
      "/Library/Fonts/Arial Unicode.ttf",
      "/System/Library/Fonts/Supplemental/Arial.ttf",
      "/Library/Fonts/Arial.ttf",
      "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
      "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
      "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
      "/usr/share/fonts/truetype/msttcorefonts/arial.ttf",
  };
  return paths;
}

std::optional<std::filesystem::path> render_text_overlay(const std::filesystem::path& folder,
                                                         std::size_t n, std::string_view clip_name,
                                                         std::string_view notes,
                                                         const VideoExportSettings& settings) {
  return render_text_overlay_with_fonts(folder, n, clip_name, notes, settings,
                                        overlay_font_paths());
}

std::optional<std::filesystem::path> render_text_overlay_with_fonts(
    const std::filesystem::path& folder, std::size_t n, std::string_view clip_name,
    std::string_view notes, const VideoExportSettings& settings,
    std::span<const std::filesystem::path> fonts) {
  const OverlayTexts texts = overlay_texts(clip_name, notes, settings);
  if (texts.empty()) return std::nullopt;

  std::optional<OverlayFont> font;
  for (const auto& path : fonts) {
    font = OverlayFont::load(path);
    if (font) break;
  }
  if (!font) return std::nullopt;

  const std::uint32_t width = overlay_width(settings);
  if (width > kOverlayMostWidth) return std::nullopt;
  const auto lines = overlay_lines(
      texts, width, [&](std::string_view text) { return font->measure(text, kNotesSize); });
  const std::uint32_t height = overlay_height(lines.size());
  Canvas canvas = overlay_background(width, height);

  for (std::size_t k = 0; k < lines.size(); ++k) {
    const OverlayTextLine& line = lines[k];
    const float baseline = overlay_line_top(k) + font->ascender() * font->scale(line.pixel_size);
    font->draw_line(
        line.text, line.pixel_size, kOverlayPenX, baseline, [&](long x, long y, float coverage) {
          if (x < 0 || y < 0 || x >= static_cast<long>(width) || y >= static_cast<long>(height))
            return;
          const auto px = static_cast<std::uint32_t>(x);
          const auto py = static_cast<std::uint32_t>(y);
          canvas.set(px, py, blend_pixel(canvas.at(px, py), line.colour, coverage));
        });
  }

  const std::filesystem::path path = folder / numbered_file_name("overlay_", n, ".png");
  if (!write_rgba_png(path, RgbaImage{canvas.width, canvas.height, std::move(canvas.pixels)}))
    return std::nullopt;
  return path;
}

}  // namespace korvi::export_video
