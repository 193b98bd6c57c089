#include "src/commands/export/overlay_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_ADVANCES_H

#include <cmath>
#include <fstream>
#include <iterator>

#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

struct OverlayFont::Face {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
  // FreeType reads the face from this memory for as long as the face lives.
  std::vector<FT_Byte> bytes;

  Face() = default;
  Face(const Face&) = delete;
  Face& operator=(const Face&) = delete;
  ~Face() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

namespace {

std::optional<std::vector<FT_Byte>> read_file(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::vector<FT_Byte> bytes((std::istreambuf_iterator<char>(file)),
                             std::istreambuf_iterator<char>());
  if (file.bad()) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<OverlayFont> OverlayFont::load(const std::filesystem::path& path) {
  auto bytes = read_file(path);
  if (!bytes || bytes->empty()) return std::nullopt;
  auto face = std::make_unique<Face>();
  face->bytes = std::move(*bytes);
  if (FT_Init_FreeType(&face->library) != 0) return std::nullopt;
  if (FT_New_Memory_Face(face->library, face->bytes.data(),
                         static_cast<FT_Long>(face->bytes.size()), 0, &face->face) != 0) {
    return std::nullopt;
  }
  // Only scalable outline fonts with a usable vertical extent can be drawn at any pixel size.
  if (!FT_IS_SCALABLE(face->face) || face->face->ascender - face->face->descender <= 0)
    return std::nullopt;
  FT_Select_Charmap(face->face, FT_ENCODING_UNICODE);
  return OverlayFont(std::move(face));
}

OverlayFont::OverlayFont(std::unique_ptr<Face> face) : face_(std::move(face)) {}
OverlayFont::OverlayFont(OverlayFont&&) noexcept = default;
OverlayFont& OverlayFont::operator=(OverlayFont&&) noexcept = default;
OverlayFont::~OverlayFont() = default;

float OverlayFont::scale(float pixel_size) const {
  return pixel_size / static_cast<float>(face_->face->ascender - face_->face->descender);
}

float OverlayFont::ascender() const {
  return static_cast<float>(face_->face->ascender);
}

float OverlayFont::advance(char32_t character) const {
  const FT_UInt glyph = FT_Get_Char_Index(face_->face, character);
  FT_Fixed advance = 0;
  if (FT_Get_Advance(face_->face, glyph, FT_LOAD_NO_SCALE, &advance) != 0) return 0;
  return static_cast<float>(advance);
}

float OverlayFont::measure(std::string_view utf8_text, float pixel_size) const {
  const float scale_factor = scale(pixel_size);
  float width = 0;
  for (char32_t c : decode_utf8(utf8_text)) width += advance(c) * scale_factor;
  return std::ceil(width);
}

void OverlayFont::draw_line(std::string_view utf8_text, float pixel_size, float pen_x,
                            float baseline_y, const CoverageSink& sink) const {
  const float scale_factor = scale(pixel_size);
  FT_Face face = face_->face;
  std::vector<unsigned char> coverage;
  for (char32_t c : decode_utf8(utf8_text)) {
    const FT_UInt glyph = FT_Get_Char_Index(face, c);
    const float advance_pixels = advance(c) * scale_factor;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) !=
            0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || face->glyph->outline.n_points == 0) {
      pen_x += advance_pixels;
      continue;
    }
    // Font units to 26.6 pixels, with y pointing up from the canvas's top edge so that FreeType's
    // rasteriser sees an ordinary outline; canvas y is the negated value.
    FT_Outline& outline = face->glyph->outline;
    for (short k = 0; k < outline.n_points; ++k) {
      const float x = pen_x + static_cast<float>(outline.points[k].x) * scale_factor;
      const float y = -baseline_y + static_cast<float>(outline.points[k].y) * scale_factor;
      outline.points[k].x = static_cast<FT_Pos>(std::lround(x * 64.0f));
      outline.points[k].y = static_cast<FT_Pos>(std::lround(y * 64.0f));
    }
    FT_BBox box;
    FT_Outline_Get_CBox(&outline, &box);
    const long left = static_cast<long>(std::floor(static_cast<double>(box.xMin) / 64.0));
    const long right = static_cast<long>(std::ceil(static_cast<double>(box.xMax) / 64.0));
    const long bottom_up = static_cast<long>(std::floor(static_cast<double>(box.yMin) / 64.0));
    const long top_up = static_cast<long>(std::ceil(static_cast<double>(box.yMax) / 64.0));
    const long width = right - left;
    const long rows = top_up - bottom_up;
    if (width > 0 && rows > 0 && width < 65536 && rows < 65536) {
      FT_Outline_Translate(&outline, -left * 64, -bottom_up * 64);
      coverage.assign(static_cast<std::size_t>(width * rows), 0);
      FT_Bitmap bitmap{};
      bitmap.rows = static_cast<unsigned>(rows);
      bitmap.width = static_cast<unsigned>(width);
      bitmap.pitch = static_cast<int>(width);
      bitmap.buffer = coverage.data();
      bitmap.num_grays = 256;
      bitmap.pixel_mode = FT_PIXEL_MODE_GRAY;
      if (FT_Outline_Get_Bitmap(face_->library, &outline, &bitmap) == 0) {
        const long canvas_top = -top_up;
        for (long row = 0; row < rows; ++row) {
          for (long column = 0; column < width; ++column) {
            const unsigned char value = coverage[static_cast<std::size_t>(row * width + column)];
            if (value != 0)
              sink(left + column, canvas_top + row, static_cast<float>(value) / 255.0f);
          }
        }
      }
    }
    pen_x += advance_pixels;
  }
}

}  // namespace korvi::export_video
