#pragma once

#include <cstdint>
#include <span>

namespace framework {

// A window icon as raw pixels: 8 bits per channel in the order red, green, blue, alpha, rows top to bottom.
struct WindowIcon {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> rgba;
};

}  // namespace framework
