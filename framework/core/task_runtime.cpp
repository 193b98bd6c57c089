#include "framework/core/task_runtime.h"

#include <future>

namespace framework {

TaskRuntime::TaskRuntime(std::size_t workers) {
  if (workers == 0) workers = std::max<std::size_t>(1, std::thread::hardware_concurrency());
  workers_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

TaskRuntime::~TaskRuntime() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  ready_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void TaskRuntime::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  ready_.notify_one();
}

void TaskRuntime::block_on(std::function<void()> task) {
  std::promise<void> done;
  auto finished = done.get_future();
  spawn([&] {
    task();
    done.set_value();
  });
  finished.wait();
}

void TaskRuntime::work() {
  while (true) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Queued tasks still run at shutdown so that every reply is answered.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    // A throwing task must not end the process; its reply, dropped unanswered, rejects the call.
    try {
      task();
    } catch (...) {
    }
  }
}

}  // namespace framework
