#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace framework {

// A fixed pool of worker threads (by default one per logical processor) that runs tasks in the
// order they were handed in, several side by side. Tasks must not touch GTK or WebKit: their
// results go back through the main loop's posting function.
class TaskRuntime {
 public:
  explicit TaskRuntime(std::size_t workers = 0);
  ~TaskRuntime();
  TaskRuntime(const TaskRuntime&) = delete;
  TaskRuntime& operator=(const TaskRuntime&) = delete;

  void spawn(std::function<void()> task);
  // Runs the task on a worker and waits for it (start-up and exit steps use this).
  void block_on(std::function<void()> task);
  std::size_t worker_count() const { return workers_.size(); }

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace framework
