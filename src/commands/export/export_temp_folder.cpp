#include "src/commands/export/export_temp_folder.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace korvi::export_video {

namespace {

std::string milliseconds_since_epoch() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  return std::to_string(milliseconds < 0 ? 0 : milliseconds);
}

std::filesystem::path user_temp_folder() {
  const char* variable = std::getenv("TMPDIR");
  return variable != nullptr && *variable != '\0' ? variable : "/tmp";
}

}  // namespace

framework::Result<ExportTempFolder> ExportTempFolder::create(std::string_view prefix) {
  // The user's temporary folder, which need not exist yet: created below with its parents.
  return create_in(user_temp_folder(), prefix);
}

framework::Result<ExportTempFolder> ExportTempFolder::create_in(const std::filesystem::path& parent,
                                                                std::string_view prefix) {
  std::error_code error;
  // The concat list names segments by this path, so it must not depend on the working folder.
  const std::filesystem::path base = std::filesystem::absolute(parent, error);
  if (error) return std::unexpected(error.message());
  std::filesystem::create_directories(base, error);
  if (error) return std::unexpected(error.message());
  std::string name =
      (base / (std::string(prefix) + milliseconds_since_epoch() + "-XXXXXX")).string();
  std::vector<char> writable(name.begin(), name.end());
  writable.push_back('\0');
  // mkdtemp creates a new folder with mode 0700 and never reuses an existing one.
  if (::mkdtemp(writable.data()) == nullptr)
    return std::unexpected(std::generic_category().message(errno));
  return ExportTempFolder(std::filesystem::path(writable.data()));
}

void remove_abandoned_export_folders() {
  for (std::string_view prefix : {"korvi-single-clip-export-", "korvi-selected-list-export-",
                                  "korvi-presentation-timeline-export-"}) {
    framework::remove_abandoned_folders(user_temp_folder(), prefix);
  }
}

ExportTempFolder::ExportTempFolder(ExportTempFolder&& other) noexcept
    : path_(std::move(other.path_)), lease_(std::move(other.lease_)) {
  other.path_.clear();
}

ExportTempFolder& ExportTempFolder::operator=(ExportTempFolder&& other) noexcept {
  if (this != &other) {
    remove();
    path_ = std::move(other.path_);
    lease_ = std::move(other.lease_);
    other.path_.clear();
  }
  return *this;
}

ExportTempFolder::~ExportTempFolder() {
  remove();
}

void ExportTempFolder::remove() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
  path_.clear();
  lease_.reset();
}

}  // namespace korvi::export_video
