#pragma once

#include <optional>
#include <string>
#include <vector>

namespace korvi::export_video {

// The programs to try, in order: FFMPEG_PATH's value exactly when it is not blank, then "ffmpeg"
// and "ffmpeg.exe".
std::vector<std::string> ffmpeg_candidate_list(
    const std::optional<std::string>& ffmpeg_path_variable);

// The first candidate that starts and exits with 0 for "-version".
std::optional<std::string> find_working_ffmpeg(const std::vector<std::string>& candidates);

// The FFmpeg program of one export command, searched afresh each time.
std::optional<std::string> ffmpeg_candidates();

// The ffprobe that belongs to an FFmpeg program: the one beside it when the program is a path and
// that file exists, otherwise "ffprobe" on PATH.
std::string ffprobe_beside(const std::string& ffmpeg_program);

}  // namespace korvi::export_video
