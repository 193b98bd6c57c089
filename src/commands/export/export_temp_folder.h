#pragma once

#include <filesystem>
#include <string_view>

#include "framework/core/folder_lease.h"
#include "framework/result.h"

namespace korvi::export_video {

// Removes the export folders that killed runs left in the user's temporary folder.
void remove_abandoned_export_folders();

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
  explicit ExportTempFolder(std::filesystem::path path)
      : path_(std::move(path)), lease_(framework::lease_folder(path_)) {}
  void remove();

  std::filesystem::path path_;
  // Held while the export runs, so that a later start can tell this folder from a killed run's.
  framework::UniqueFd lease_;
};

}  // namespace korvi::export_video
