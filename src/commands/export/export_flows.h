#pragma once

#include <optional>
#include <string>
#include <vector>

#include "src/commands/export/export_payloads.h"
#include "src/commands/export/ffmpeg_locator.h"

namespace korvi::export_video {

struct SingleClipExport {
  std::string source_path;
  std::string output_dir;
  std::string output_name;
  double clip_start_seconds = 0;
  double clip_end_seconds = 0;
  std::optional<std::string> clip_name;
  std::optional<std::string> notes;
  std::optional<VideoExportSettings> settings;
};

// One clip written to <outputDir>/<file name> by one FFmpeg run.
Result<ExportResponse> export_single_clip(const SingleClipExport& request,
                                          const FfmpegLimits& limits = {});

// Every clip encoded as a segment, then the segments joined into one file.
Result<ExportResponse> export_selected_list(const std::string& output_dir,
                                            const std::string& output_name,
                                            const std::vector<ClipListSegment>& clips,
                                            const std::optional<VideoExportSettings>& settings,
                                            const FfmpegLimits& limits = {});

// Clips and title cards encoded as segments in playing order, then joined into one file.
Result<ExportResponse> export_presentation_timeline(
    const std::string& output_dir, const std::string& output_name,
    const std::vector<PresentationTimelineSegment>& timeline,
    const std::optional<VideoExportSettings>& settings, const FfmpegLimits& limits = {});

}  // namespace korvi::export_video
