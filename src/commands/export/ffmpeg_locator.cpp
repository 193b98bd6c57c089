#include "src/commands/export/ffmpeg_locator.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "src/commands/export/child_process.h"
#include "src/commands/export/ffmpeg_command_line.h"
#include "src/commands/export/unicode_text.h"

namespace korvi::export_video {

namespace {

bool is_executable_file(const std::filesystem::path& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error) && ::access(path.c_str(), X_OK) == 0;
}

std::optional<std::string> on_path(std::string_view name) {
  const char* variable = std::getenv("PATH");
  if (variable == nullptr) return std::nullopt;
  std::string_view rest(variable);
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string_view folder = rest.substr(0, colon);
    // An empty entry names the working folder, as for the shell.
    const std::filesystem::path candidate =
        std::filesystem::path(folder.empty() ? "." : std::string(folder)) / name;
    if (is_executable_file(candidate)) return candidate.string();
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

std::vector<std::string> ffmpeg_candidate_list(
    const std::optional<std::string>& ffmpeg_path_variable) {
  std::vector<std::string> candidates;
  if (ffmpeg_path_variable && !is_blank(*ffmpeg_path_variable) &&
      lossy_utf8(*ffmpeg_path_variable) == *ffmpeg_path_variable) {
    candidates.push_back(*ffmpeg_path_variable);
  }
  candidates.emplace_back("ffmpeg");
  candidates.emplace_back("ffmpeg.exe");
  return candidates;
}

std::optional<std::string> find_working_ffmpeg(const std::vector<std::string>& candidates,
                                               const FfmpegLimits& limits) {
  // A candidate that hangs on "-version" is given up on like one that fails.
  const RunLimits probe_limits{limits.probe, std::chrono::milliseconds(0), std::nullopt};
  for (const std::string& candidate : candidates) {
    auto run = run_process(candidate, probe_command_line(), probe_limits);
    if (run && run->succeeded()) return candidate;
  }
  return std::nullopt;
}

std::optional<std::string> ffmpeg_candidates(const FfmpegLimits& limits) {
  const char* variable = std::getenv("FFMPEG_PATH");
  return find_working_ffmpeg(
      ffmpeg_candidate_list(variable ? std::optional<std::string>(variable) : std::nullopt),
      limits);
}

std::optional<std::string> find_ffprobe(const std::string& ffmpeg_program) {
  if (ffmpeg_program.find('/') != std::string::npos) {
    const std::filesystem::path beside =
        std::filesystem::path(ffmpeg_program).parent_path() / "ffprobe";
    if (is_executable_file(beside)) return beside.string();
  }
  return on_path("ffprobe");
}

}  // namespace korvi::export_video
