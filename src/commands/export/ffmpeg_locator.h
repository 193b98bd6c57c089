#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace korvi::export_video {

// How long FFmpeg may take before an export gives up on it.
struct FfmpegLimits {
  // The whole "-version" probe of one candidate.
  std::chrono::milliseconds probe{std::chrono::seconds(10)};
  // An encode, a join or a stream listing without any progress.
  std::chrono::milliseconds stall{std::chrono::seconds(60)};
};

// The programs to try, in order: FFMPEG_PATH's value exactly when it is not blank, then "ffmpeg"
// and "ffmpeg.exe".
std::vector<std::string> ffmpeg_candidate_list(
    const std::optional<std::string>& ffmpeg_path_variable);

// The first candidate that starts and exits with 0 for "-version" within the probe limit.
std::optional<std::string> find_working_ffmpeg(const std::vector<std::string>& candidates,
                                               const FfmpegLimits& limits = {});

// The FFmpeg program of one export command, searched afresh each time.
std::optional<std::string> ffmpeg_candidates(const FfmpegLimits& limits = {});

// The ffprobe that belongs to an FFmpeg program: the one beside it when the program is a path and
// that file is executable, otherwise an executable "ffprobe" on PATH; none when neither exists.
std::optional<std::string> find_ffprobe(const std::string& ffmpeg_program);

}  // namespace korvi::export_video
