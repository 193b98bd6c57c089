#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "framework/core/folder_lease.h"
#include "framework/core/local_file_scope.h"
#include "framework/core/unique_fd.h"
#include "framework/result.h"

namespace framework {

// Opens local-file URLs for the media element of the web processes, which cannot decide the
// access scope themselves: it listens on a Unix socket in a private folder (0700) that only this
// user can reach, takes requests that carry this run's random token, decides with the scope and
// passes the read-only descriptor back. Serves on a thread of its own; the destructor stops it
// and removes the socket and its folder.
class MediaFileBroker {
 public:
  ~MediaFileBroker();
  MediaFileBroker(const MediaFileBroker&) = delete;
  MediaFileBroker& operator=(const MediaFileBroker&) = delete;

  const std::string& socket_path() const { return socket_path_; }
  const std::string& token() const { return token_; }
  // The private folder that holds the socket (a web-process sandbox must be given access to it).
  const std::filesystem::path& folder() const { return folder_; }

 private:
  friend Result<std::unique_ptr<MediaFileBroker>> start_media_file_broker(
      std::shared_ptr<LocalFileScope> scope);
  MediaFileBroker() = default;
  void serve();
  void answer(int connection) const;

  std::shared_ptr<LocalFileScope> scope_;
  std::filesystem::path folder_;
  std::string socket_path_;
  std::string token_;
  UniqueFd lease_;
  UniqueFd listener_;
  UniqueFd wake_read_;
  UniqueFd wake_write_;
  std::thread thread_;
};

Result<std::unique_ptr<MediaFileBroker>> start_media_file_broker(
    std::shared_ptr<LocalFileScope> scope);

// Removes the broker folders that killed runs left behind (live runs hold theirs).
void remove_abandoned_broker_folders();

}  // namespace framework
