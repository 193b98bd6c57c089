#pragma once

#include <filesystem>
#include <string_view>

#include "framework/result.h"

namespace korvi::export_video {

// The private working folder of one export, removed with everything in it when the owner goes.
class ExportTempFolder {
 public:
  // Creates "<temp>/<prefix><milliseconds since 1970>-<unique>" exclusively, readable by the user
  // alone, so that nobody else can have planted files or links in it. The error is the system's.
  static framework::Result<ExportTempFolder> create(std::string_view prefix);
  // The same inside a given folder (created with its parents when missing).
  static framework::Result<ExportTempFolder> create_in(const std::filesystem::path& parent,
                                                       std::string_view prefix);

  ExportTempFolder(ExportTempFolder&& other) noexcept;
  ExportTempFolder& operator=(ExportTempFolder&& other) noexcept;
  ExportTempFolder(const ExportTempFolder&) = delete;
  ExportTempFolder& operator=(const ExportTempFolder&) = delete;
  ~ExportTempFolder();

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(std::string_view name) const { return path_ / name; }

 private:
  explicit ExportTempFolder(std::filesystem::path path) : path_(std::move(path)) {}
  void remove();

  std::filesystem::path path_;
};

}  // namespace korvi::export_video
