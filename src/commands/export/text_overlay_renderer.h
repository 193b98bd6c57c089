#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "src/commands/export/export_settings.h"

namespace korvi::export_video {

// The fonts tried for the caption band, first readable one wins.
std::span<const std::filesystem::path> overlay_font_paths();

// Draws the clip's caption band (its name and notes, as the settings ask) into overlay_<n>.png in
// the folder and gives that path; none when there is nothing to draw, no font, or no file written.
// It never fails an export: a clip without a band is exported without overlay.
std::optional<std::filesystem::path> render_text_overlay(const std::filesystem::path& folder,
                                                         std::size_t n, std::string_view clip_name,
                                                         std::string_view notes,
                                                         const VideoExportSettings& settings);

// The same with the fonts to try given.
std::optional<std::filesystem::path> render_text_overlay_with_fonts(
    const std::filesystem::path& folder, std::size_t n, std::string_view clip_name,
    std::string_view notes, const VideoExportSettings& settings,
    std::span<const std::filesystem::path> fonts);

}  // namespace korvi::export_video
