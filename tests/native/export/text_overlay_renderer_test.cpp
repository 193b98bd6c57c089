#include <gtest/gtest.h>

#include "src/commands/export/overlay_font.h"
#include "src/commands/export/overlay_layout.h"
#include "src/commands/export/png_file.h"
#include "src/commands/export/text_overlay_renderer.h"
#include "tests/native/export/export_test_support.h"

namespace ex = korvi::export_video;
namespace fs = std::filesystem;
using korvi::export_testing::folder_entries;
using korvi::export_testing::ScratchFolder;
using Lines = std::vector<std::string>;

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

ex::VideoExportSettings with_resolution(const char* resolution) {
  ex::VideoExportSettings settings = ex::default_export_settings();
  settings.resolution = resolution;
  return settings;
}

ex::Rgba pixel(const ex::RgbaImage& image, std::uint32_t x, std::uint32_t y) {
  const std::size_t at = (std::size_t{y} * image.width + x) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// How many pixels of the rows [top, bottom) right of the accent bar are not plain background.
int drawn_pixels(const ex::RgbaImage& image, std::uint32_t top, std::uint32_t bottom,
                 std::uint32_t left = 6) {
  int count = 0;
  for (std::uint32_t y = top; y < std::min(bottom, image.height); ++y) {
    for (std::uint32_t x = left; x < image.width; ++x)
      count += pixel(image, x, y) != ex::kOverlayBackground;
  }
  return count;
}

bool has_colour(const ex::RgbaImage& image, std::uint32_t top, std::uint32_t bottom,
                ex::Rgba colour) {
  for (std::uint32_t y = top; y < std::min(bottom, image.height); ++y) {
    for (std::uint32_t x = 6; x < image.width; ++x) {
      if (pixel(image, x, y) == colour) return true;
    }
  }
  return false;
}

}  // namespace

TEST(OverlayLayout, WrapsNotesIntoLines) {
  // Ten pixels a character keeps the cases readable: "aaa bbb" measures 70.
  const ex::TextMeasure measure = [](std::string_view text) {
    return 10.0f * static_cast<float>(text.size());
  };
  struct Case {
    const char* notes;
    float width;
    Lines lines;
  };
  const Case cases[] = {
      {"aaa bbb ccc", 70, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 71, {"aaa bbb", "ccc"}},
      {"aaa bbb ccc", 110, {"aaa bbb ccc"}},
      {"first para\n\nsecond para", 1000, {"first para", "second para"}},
      {"crlf\r\nline\n", 1000, {"crlf", "line"}},
      {"a    b \t c", 1000, {"a b c"}},
      {"aa wwwwwwwwwwww bb cc", 60, {"aa", "wwwwwwwwwwww", "bb cc"}},
      {"wwwwwwwwwwww", 1, {"wwwwwwwwwwww"}},
      {"  \n \n", 1000, {}},
      {"x\u00A0y\u2003z", 1000, {"x y z"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ex::wrap_notes(c.notes, c.width, measure), c.lines) << c.notes;

  const ex::TextMeasure none = [](std::string_view) { return 0.0f; };
  auto settings = ex::default_export_settings();
  settings.show_clip_name = false;
  EXPECT_TRUE(ex::overlay_texts(" name ", "notes", settings).clip_name.empty());
  EXPECT_EQ(
      ex::overlay_lines(ex::overlay_texts(" Name ", " one\ntwo\n", ex::default_export_settings()),
                        640, none),
      (std::vector<ex::OverlayTextLine>{{"Name", 30, ex::kOverlayAccent},
                                        {"one", 24, ex::kOverlayNotesColour},
                                        {"two", 24, ex::kOverlayNotesColour}}));
}

TEST(OverlayLayout, SizesAndBlending) {
  const std::pair<std::size_t, std::uint32_t> heights[] = {{1, 76},  {2, 102}, {3, 136},
                                                           {6, 238}, {7, 260}, {9, 260}};
  for (auto [lines, height] : heights) EXPECT_EQ(ex::overlay_height(lines), height) << lines;
  EXPECT_EQ(ex::overlay_line_top(0), 18);
  EXPECT_EQ(ex::overlay_line_top(6), 222);
  EXPECT_EQ(ex::overlay_line_top(7), 256);
  EXPECT_EQ(ex::overlay_width(with_resolution("854 x 480")), 854u);
  EXPECT_EQ(ex::overlay_width(with_resolution("480 x 270")), 640u);
  EXPECT_EQ(ex::overlay_width(with_resolution("nonsense")), 1280u);
  EXPECT_EQ(ex::overlay_width(with_resolution("1920 x 1080")), 1920u);
  EXPECT_EQ(ex::notes_wrap_width(640), 576);
  EXPECT_EQ(ex::notes_wrap_width(1920), 1856);
  EXPECT_EQ(ex::notes_wrap_width(10), 1);

  struct Case {
    ex::Rgba destination, colour;
    float coverage;
    ex::Rgba result;
  };
  const Case cases[] = {
      {ex::kOverlayBackground, ex::kOverlayAccent, 1, ex::kOverlayAccent},
      {ex::kOverlayBackground, ex::kOverlayAccent, 0, ex::kOverlayBackground},
      {ex::kOverlayBackground, ex::kOverlayNotesColour, 1, {240, 242, 244, 253}},
      {ex::kOverlayBackground, ex::kOverlayAccent, 0.5f, {138, 107, 30, 234}},
      {{9, 9, 9, 0}, {0, 0, 0, 0}, 1, {9, 9, 9, 0}},
      {{0, 0, 0, 0}, {100, 50, 25, 255}, 0.5f, {100, 50, 25, 128}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ex::blend_pixel(c.destination, c.colour, c.coverage), c.result) << c.coverage;
}

TEST(TextOverlayRenderer, DrawsTheBandWithItsBarBackgroundAndText) {
  ScratchFolder folder;
  auto path =
      ex::render_text_overlay(folder.path(), 0, "  Fast break ", "", with_resolution("1280 x 720"));
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, folder / "overlay_00000.png");
  auto image = ex::read_rgba_png(*path);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->width, 1280u);
  EXPECT_EQ(image->height, 76u);
  for (std::uint32_t y = 0; y < image->height; ++y) {
    for (std::uint32_t x = 0; x < 6; ++x)
      ASSERT_EQ(pixel(*image, x, y), ex::kOverlayAccent) << x << "," << y;
  }
  EXPECT_EQ(pixel(*image, 6, 0), ex::kOverlayBackground);
  EXPECT_EQ(pixel(*image, 1279, 75), ex::kOverlayBackground);
  // The name is drawn from x 28 in the accent colour below the line's top; nothing above it.
  EXPECT_EQ(drawn_pixels(*image, 0, 18), 0);
  EXPECT_EQ(drawn_pixels(*image, 18, 76, 6) - drawn_pixels(*image, 18, 76, 28), 0);
  EXPECT_GT(drawn_pixels(*image, 18, 52), 200);
  EXPECT_TRUE(has_colour(*image, 18, 52, ex::kOverlayAccent));
  EXPECT_EQ(drawn_pixels(*image, 0, 76, 400), 0) << "a short name stays at the left";

  auto both = ex::render_text_overlay(folder.path(), 3, "Name", "first line\nsecond line",
                                      with_resolution("480 x 270"));
  ASSERT_TRUE(both);
  EXPECT_EQ(both->filename(), "overlay_00003.png");
  auto three_lines = ex::read_rgba_png(*both);
  EXPECT_EQ(three_lines->width, 640u);
  EXPECT_EQ(three_lines->height, 136u);
  EXPECT_TRUE(has_colour(*three_lines, 52, 136, ex::Rgba{240, 242, 244, 253}));
  EXPECT_GT(drawn_pixels(*three_lines, 86, 136), 100);
}

TEST(TextOverlayRenderer, WrapsAtTheWidthAndClipsAtTheEdges) {
  ScratchFolder folder;
  std::string notes;
  for (int k = 0; k < 80; ++k) notes += "rebound ";
  const ex::RgbaImage tall = *ex::read_rgba_png(
      *ex::render_text_overlay(folder.path(), 0, "Name", notes, with_resolution("640 x 360")));
  EXPECT_EQ(tall.height, 260u);
  // The eighth line's top is 256: its glyphs are cut at the bottom edge, and nothing passes the
  // wrap width (640 - 64) plus the pen start.
  EXPECT_GT(drawn_pixels(tall, 256, 260), 0);
  EXPECT_EQ(drawn_pixels(tall, 0, 260, 28 + 576 + 1), 0);

  auto font = ex::OverlayFont::load(kDejaVu);
  ASSERT_TRUE(font);
  const auto lines =
      ex::wrap_notes(notes, 576, [&](std::string_view text) { return font->measure(text, 24); });
  EXPECT_GT(lines.size(), 7u);
  for (const auto& line : lines) EXPECT_LE(font->measure(line, 24), 576) << line;

  const std::string long_word(120, 'W');
  const ex::RgbaImage wide = *ex::read_rgba_png(*ex::render_text_overlay(
      folder.path(), 1, "", "ab " + long_word + " cd", with_resolution("640 x 360")));
  EXPECT_EQ(wide.height, 136u) << "the long word stands on a line of its own";
  EXPECT_GT(drawn_pixels(wide, 52, 86, 630), 0) << "the long word runs to the right edge";
  EXPECT_EQ(drawn_pixels(wide, 18, 52, 200), 0);
}

TEST(TextOverlayRenderer, GivesNoneWithoutTextOrFont) {
  ScratchFolder folder;
  auto settings = ex::default_export_settings();
  settings.show_clip_name = false;
  settings.show_notes = false;
  EXPECT_FALSE(ex::render_text_overlay(folder.path(), 0, "Name", "Notes", settings));
  settings.show_clip_name = true;
  EXPECT_FALSE(ex::render_text_overlay(folder.path(), 0, "   ", "Notes", settings));
  EXPECT_TRUE(folder_entries(folder.path()).empty());

  const std::vector<fs::path> missing = {"/nowhere/a.ttf", "/nowhere/b.ttf"};
  EXPECT_FALSE(ex::render_text_overlay_with_fonts(folder.path(), 0, "Name", "", settings, missing));
  std::ofstream(folder / "broken.ttf") << "not a font";
  const std::vector<fs::path> broken_first = {folder / "broken.ttf", kDejaVu};
  EXPECT_TRUE(
      ex::render_text_overlay_with_fonts(folder.path(), 0, "Name", "", settings, broken_first));
  EXPECT_FALSE(ex::render_text_overlay(folder / "missing-folder", 0, "Name", "", settings));

  // The position of the band is the command line's business; the image is the same.
  settings.text_position = "top";
  auto top = ex::render_text_overlay(folder.path(), 1, "Name", "Notes", settings);
  settings.text_position = "bottom";
  settings.maintain_original_resolution = true;
  auto bottom = ex::render_text_overlay(folder.path(), 2, "Name", "Notes", settings);
  EXPECT_EQ(korvi::export_testing::read_bytes(*top), korvi::export_testing::read_bytes(*bottom));
}
