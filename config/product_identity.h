#pragma once

namespace korvi::config {

// The program's name and version, as the configuration and the program's own answers give them.
inline constexpr const char* kProductName = "Korvi";
inline constexpr const char* kVersion = "0.4.2";

}  // namespace korvi::config
