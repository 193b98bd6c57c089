#include "src/commands/export/clip_boundaries.h"

#include <cmath>

#include "src/commands/export/ffmpeg_command_line.h"

namespace korvi::export_video {

bool clip_boundaries_are_valid(double start_seconds, double end_seconds) {
  if (!std::isfinite(start_seconds) || !std::isfinite(end_seconds) || start_seconds < 0)
    return false;
  const double duration = end_seconds - start_seconds;
  return duration > 0 && seconds_text(duration) != "0.000";
}

}  // namespace korvi::export_video
