#include "src/commands/export/export_output.h"

#include <unistd.h>

#include <atomic>
#include <system_error>

namespace korvi::export_video {

std::string export_output_path(std::string_view output_dir, std::string_view file_name) {
  std::string path(output_dir);
  if (path.empty() || path.back() != '/') path += '/';
  path += file_name;
  return path;
}

std::optional<std::string> source_replaced_by(const std::filesystem::path& output,
                                              const std::vector<std::string>& sources) {
  for (const std::string& source : sources) {
    std::error_code error;
    if (std::filesystem::equivalent(output, source, error) && !error) return source;
  }
  return std::nullopt;
}

namespace {

// ".<name>.partial-<pid>-<n>.mp4", so that an FFmpeg message about it still names the export.
std::filesystem::path fresh_sibling(const std::filesystem::path& output) {
  static std::atomic<unsigned> counter{0};
  constexpr std::size_t kLongestName = 255;
  for (;;) {
    const std::string unique =
        std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".mp4";
    std::string name = "." + output.filename().string() + ".partial-" + unique;
    if (name.size() > kLongestName) name = ".korvi-export.partial-" + unique;
    std::filesystem::path candidate = output.parent_path() / name;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
      return candidate;
  }
}

}  // namespace

PendingOutput::PendingOutput(std::filesystem::path output)
    : output_(std::move(output)), pending_(fresh_sibling(output_)) {}

PendingOutput::~PendingOutput() {
  if (committed_) return;
  std::error_code ignored;
  std::filesystem::remove(pending_, ignored);
}

framework::Result<void> PendingOutput::commit() {
  std::error_code error;
  std::filesystem::rename(pending_, output_, error);
  if (error) return std::unexpected(error.message());
  committed_ = true;
  return {};
}

}  // namespace korvi::export_video
