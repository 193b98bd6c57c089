#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvi::export_video {

// Replaces the characters that file systems refuse ("*/:<>?\| and control characters) by "_".
std::string sanitize_export_file_name(std::string_view name);

// The MP4 file name made of the name the user typed: sanitized, trimmed of white space and dots,
// "clip" when nothing is left, ".mp4" appended unless it already ends so (in any letter case).
std::string export_file_name(std::string_view output_name);

// "<prefix><n, at least five digits><extension>": overlay_00003.png, segment_123456.mp4.
std::string numbered_file_name(std::string_view prefix, std::size_t n, std::string_view extension);

}  // namespace korvi::export_video
