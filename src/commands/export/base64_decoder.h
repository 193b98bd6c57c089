#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "framework/result.h"

namespace korvi::export_video {

// Strict standard Base64 (RFC 4648 alphabet with "+" and "/", "=" padding where the length needs
// it, no white space). Errors: "Invalid symbol <byte>, offset <n>.", "Invalid input length: <n>",
// "Invalid last symbol <byte>, offset <n>.", "Invalid padding".
framework::Result<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace korvi::export_video
