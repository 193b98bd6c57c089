#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "framework/result.h"
#include "src/commands/export/child_process.h"

namespace korvi::export_video {

// Tells whether source files carry sound, asking once per file within one export: ffprobe when
// there is one, else FFmpeg's own listing of the file.
class SourceAudioProbe {
 public:
  explicit SourceAudioProbe(std::optional<std::string> ffprobe_program,
                            std::string ffmpeg_program = "ffmpeg", RunLimits limits = {})
      : ffprobe_(std::move(ffprobe_program)),
        ffmpeg_(std::move(ffmpeg_program)),
        limits_(std::move(limits)) {}

  // True when an audio stream is listed, and also when ffprobe cannot read the file: FFmpeg then
  // gives its own account of the file. The error is "Could not run ffprobe: " + cause (or
  // "Could not run FFmpeg: " + cause when FFmpeg lists the file).
  framework::Result<bool> has_audio(const std::string& source_path);

 private:
  std::optional<std::string> ffprobe_;
  std::string ffmpeg_;
  RunLimits limits_;
  std::map<std::string, bool> known_;
};

}  // namespace korvi::export_video
