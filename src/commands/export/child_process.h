#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/result.h"

namespace korvi::export_video {

struct ProcessOutput {
  // The exit code, or -1 when a signal ended the process.
  int exit_code = -1;
  std::string standard_output;
  std::string standard_error;
  // The run was ended by its limits (see RunLimits), not by itself.
  bool stopped = false;
  bool succeeded() const { return exit_code == 0 && !stopped; }
};

// Bounds on one run; a zero duration sets no bound.
struct RunLimits {
  // The whole run, start to end.
  std::chrono::milliseconds total{0};
  // The longest stretch without progress. Progress is a new value in FFmpeg's status line
  // (frame=, size=, time=) or a change of the watched file's size or modification time.
  std::chrono::milliseconds stall{0};
  std::optional<std::filesystem::path> watched_file;
};

// Starts the program (a path, or a name looked up on PATH) with the arguments, each passed as one
// argument and no shell in between; standard input reads nothing; both output streams are captured
// whole; waits for the end. The child runs in a process group of its own, which is killed when the
// limits are passed, when the caller gives up, and when this process dies (the child is asked to
// be killed with its parent). The error is the system's reason when the program could not start.
framework::Result<ProcessOutput> run_process(const std::string& program,
                                             const std::vector<std::string>& arguments,
                                             const RunLimits& limits = {});

// Kills the process group of every child still running; for the exit paths of the program, which
// must not wait for an export to end.
void end_all_child_processes();

// The progress fields of FFmpeg's last status line in a standard-error text ("frame=  12 ...
// size= 256kB time=00:00:00.40 ..."), joined; empty when there is none yet.
std::string ffmpeg_progress_mark(std::string_view standard_error);

}  // namespace korvi::export_video
