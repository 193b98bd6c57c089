#pragma once

#include <string>
#include <vector>

#include "framework/result.h"

namespace korvi::export_video {

struct ProcessOutput {
  // The exit code, or -1 when a signal ended the process.
  int exit_code = -1;
  std::string standard_output;
  std::string standard_error;
  bool succeeded() const { return exit_code == 0; }
};

// Starts the program (a path, or a name looked up on PATH) with the arguments, each passed as one
// argument and no shell in between; standard input reads nothing; both output streams are captured
// whole; waits for the end. The error is the system's reason when the program could not start.
framework::Result<ProcessOutput> run_process(const std::string& program,
                                             const std::vector<std::string>& arguments);

}  // namespace korvi::export_video
