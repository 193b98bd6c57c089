#include "src/commands/database/corrupt_preservation.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "src/commands/database/backup_timestamps.h"

namespace korvi::database {
namespace {

constexpr std::string_view kPreserveFailed = "Could not preserve affected local data file: ";
constexpr int kAttempts = 1000;

std::filesystem::path with_suffix(const std::filesystem::path& file, std::string_view suffix) {
  return std::filesystem::path(file.string() + std::string(suffix));
}

bool name_taken(const std::filesystem::path& path) {
  std::error_code ignored;
  return std::filesystem::symlink_status(path, ignored).type() !=
             std::filesystem::file_type::not_found &&
         !ignored;
}

// 0 on success, else the errno; EEXIST when the target is taken.
int rename_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link fails on an existing name just as well.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  if (::unlink(from.c_str()) != 0) {
    const int error = errno;
    ::unlink(to.c_str());
    return error;
  }
  return 0;
}

}  // namespace

std::string preserved_name(std::string_view stamp, int attempt) {
  std::string name = "korvi.db.corrupt-" + std::string(stamp);
  if (attempt > 0) name += "-" + std::to_string(attempt + 1);
  return name;
}

bool database_files_exist(const std::filesystem::path& file) {
  if (name_taken(file)) return true;
  for (auto suffix : kCompanionSuffixes) {
    if (name_taken(with_suffix(file, suffix))) return true;
  }
  return false;
}

Result<std::filesystem::path> preserve_corrupt_database(const std::filesystem::path& file) {
  return preserve_corrupt_database(file, local_timestamp());
}

Result<std::filesystem::path> preserve_corrupt_database(const std::filesystem::path& file,
                                                        std::string_view stamp) {
  std::vector<std::string_view> present_suffixes;
  if (name_taken(file)) present_suffixes.push_back("");
  for (auto suffix : kCompanionSuffixes) {
    if (name_taken(with_suffix(file, suffix))) present_suffixes.push_back(suffix);
  }

  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    const auto target = file.parent_path() / preserved_name(stamp, attempt);
    bool taken = name_taken(target);
    for (auto suffix : kCompanionSuffixes) taken = taken || name_taken(with_suffix(target, suffix));
    if (taken) continue;

    std::vector<std::string_view> moved;
    int error = 0;
    for (auto suffix : present_suffixes) {
      error = rename_without_replacing(with_suffix(file, suffix), with_suffix(target, suffix));
      if (error == ENOENT && !suffix.empty()) {  // the engine removed its side file meanwhile
        error = 0;
        continue;
      }
      if (error != 0) break;
      moved.push_back(suffix);
    }
    if (error == 0) return target;
    // Put back what was moved, so the files stay together under one name.
    for (auto suffix : moved)
      rename_without_replacing(with_suffix(target, suffix), with_suffix(file, suffix));
    if (error != EEXIST)
      return std::unexpected(std::string(kPreserveFailed) + std::strerror(error));
  }
  return std::unexpected(std::string(kPreserveFailed) + std::strerror(EEXIST));
}

}  // namespace korvi::database
