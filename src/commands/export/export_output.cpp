#include "src/commands/export/export_output.h"

#include <unistd.h>

#include <atomic>
#include <system_error>
#include <utility>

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
// Bounded: a folder text that the system reads differently (cut short, say) could make every name
// look taken.
std::optional<std::filesystem::path> fresh_sibling(const std::filesystem::path& output) {
  static std::atomic<unsigned> counter{0};
  constexpr std::size_t kLongestName = 255;
  constexpr int kAttempts = 1000;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const std::string unique =
        std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".mp4";
    std::string name = "." + output.filename().string() + ".partial-" + unique;
    if (name.size() > kLongestName) name = ".korvi-export.partial-" + unique;
    std::filesystem::path candidate = output.parent_path() / name;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(candidate, error)))
      return candidate;
  }
  return std::nullopt;
}

}  // namespace

framework::Result<PendingOutput> PendingOutput::create(std::filesystem::path output) {
  auto pending = fresh_sibling(output);
  if (!pending) return std::unexpected(std::string("no free name for the partial file"));
  return PendingOutput(std::move(output), std::move(*pending));
}

PendingOutput::PendingOutput(PendingOutput&& other) noexcept
    : output_(std::move(other.output_)),
      pending_(std::move(other.pending_)),
      committed_(std::exchange(other.committed_, true)) {}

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
