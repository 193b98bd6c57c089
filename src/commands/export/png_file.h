#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

namespace korvi::export_video {

struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Straight-alpha RGBA, rows from the top.
  std::vector<std::uint8_t> pixels;
};

// Writes an 8-bit RGBA PNG (an existing file is replaced); false when it cannot be written.
bool write_rgba_png(const std::filesystem::path& path, const RgbaImage& image);

// Reads any PNG as 8-bit RGBA; none when the file is missing or not a PNG.
std::optional<RgbaImage> read_rgba_png(const std::filesystem::path& path);

// The eight signature bytes every PNG file starts with.
// The bytes are a whole PNG that libpng decodes, of at most 16384 pixels a side: a broken or
// truncated image would otherwise reach FFmpeg, whose decoder can spin on it for minutes.
bool decodes_as_png(const std::vector<std::uint8_t>& bytes);

bool has_png_signature(const std::vector<std::uint8_t>& bytes);

}  // namespace korvi::export_video
