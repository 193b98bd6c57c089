#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "framework/core/unique_fd.h"
#include "framework/result.h"

namespace framework {

// One program per data folder. The first start holds an exclusive lock on a file in the folder for
// its whole run and listens on a local socket named after the folder; a later start finds the lock
// taken, asks the first to come forward, and ends. Two programs on one web profile would each
// overwrite what the other keeps in local storage.
class SingleInstance {
 public:
  // Creates the folder when missing and tries the lock. The error names the cause.
  static Result<std::unique_ptr<SingleInstance>> claim(const std::filesystem::path& folder);
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  bool is_first() const { return first_; }

  // A later start: asks the first to come forward and waits a bounded time for its answer; true
  // when it answered.
  bool ask_first_to_come_forward() const;

  // The first start: runs the handler on the main loop for every later start.
  void on_later_start(std::function<void()> handler);

  // Answers one waiting request on the listening socket (the main loop calls it).
  void answer_waiting_request();

 private:
  SingleInstance() = default;

  bool first_ = false;
  std::string address_;
  UniqueFd lock_;
  UniqueFd listener_;
  unsigned watch_ = 0;
  std::function<void()> handler_;
};

}  // namespace framework
