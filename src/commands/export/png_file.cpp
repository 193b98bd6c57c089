#include "src/commands/export/png_file.h"

#include <png.h>

#include <cstring>

namespace korvi::export_video {

bool write_rgba_png(const std::filesystem::path& path, const RgbaImage& image) {
  png_image description;
  std::memset(&description, 0, sizeof description);
  description.version = PNG_IMAGE_VERSION;
  description.width = image.width;
  description.height = image.height;
  description.format = PNG_FORMAT_RGBA;
  const int written = png_image_write_to_file(&description, path.c_str(), 0, image.pixels.data(),
                                              static_cast<png_int_32>(image.width * 4), nullptr);
  png_image_free(&description);
  return written != 0;
}

std::optional<RgbaImage> read_rgba_png(const std::filesystem::path& path) {
  png_image description;
  std::memset(&description, 0, sizeof description);
  description.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&description, path.c_str()) == 0) return std::nullopt;
  description.format = PNG_FORMAT_RGBA;
  RgbaImage image{description.width, description.height,
                  std::vector<std::uint8_t>(PNG_IMAGE_SIZE(description))};
  if (png_image_finish_read(&description, nullptr, image.pixels.data(), 0, nullptr) == 0) {
    png_image_free(&description);
    return std::nullopt;
  }
  return image;
}

bool decodes_as_png(const std::vector<std::uint8_t>& bytes) {
  constexpr png_uint_32 kLongestSide = 16384;
  if (!has_png_signature(bytes)) return false;
  png_image description;
  std::memset(&description, 0, sizeof description);
  description.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&description, bytes.data(), bytes.size()) == 0) return false;
  if (description.width == 0 || description.height == 0 || description.width > kLongestSide ||
      description.height > kLongestSide) {
    png_image_free(&description);
    return false;
  }
  description.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(description));
  if (png_image_finish_read(&description, nullptr, pixels.data(), 0, nullptr) == 0) {
    png_image_free(&description);
    return false;
  }
  return true;
}

bool has_png_signature(const std::vector<std::uint8_t>& bytes) {
  return bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0;
}

}  // namespace korvi::export_video
