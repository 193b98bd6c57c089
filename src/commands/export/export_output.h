#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/result.h"

namespace korvi::export_video {

// The folder text as received with the file name as its last component.
std::string export_output_path(std::string_view output_dir, std::string_view file_name);

// The first source that the output path names, through links, dots or hard links alike.
std::optional<std::string> source_replaced_by(const std::filesystem::path& output,
                                              const std::vector<std::string>& sources);

// Where the last FFmpeg run writes: a fresh hidden file beside the output, moved over the output
// only when the run succeeded, so that a failed export leaves neither a partial file nor a damaged
// earlier one. Removed unless committed.
class PendingOutput {
 public:
  // The error when no free name is found within a bounded number of tries.
  static framework::Result<PendingOutput> create(std::filesystem::path output);
  PendingOutput(PendingOutput&& other) noexcept;
  PendingOutput& operator=(PendingOutput&&) = delete;
  PendingOutput(const PendingOutput&) = delete;
  PendingOutput& operator=(const PendingOutput&) = delete;
  ~PendingOutput();

  const std::filesystem::path& path() const { return pending_; }
  // Moves the written file over the output; the error is the system's.
  framework::Result<void> commit();

 private:
  PendingOutput(std::filesystem::path output, std::filesystem::path pending)
      : output_(std::move(output)), pending_(std::move(pending)) {}

  std::filesystem::path output_;
  std::filesystem::path pending_;
  bool committed_ = false;
};

}  // namespace korvi::export_video
