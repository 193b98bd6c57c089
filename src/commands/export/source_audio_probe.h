#pragma once

#include <map>
#include <string>

#include "framework/result.h"

namespace korvi::export_video {

// Tells whether source files carry sound, asking ffprobe once per file within one export.
class SourceAudioProbe {
 public:
  explicit SourceAudioProbe(std::string ffprobe_program) : ffprobe_(std::move(ffprobe_program)) {}

  // True when ffprobe lists an audio stream, and also when ffprobe cannot read the file: FFmpeg
  // then gives its own account of the file. The error is "Could not run ffprobe: " + cause.
  framework::Result<bool> has_audio(const std::string& source_path);

 private:
  std::string ffprobe_;
  std::map<std::string, bool> known_;
};

}  // namespace korvi::export_video
