#include "framework/sql/connection_pool.h"

#include <algorithm>

namespace framework::sql {

PooledConnection::~PooledConnection() {
  if (pool_ && connection_) pool_->give_back(std::move(*connection_));
}

Result<std::shared_ptr<ConnectionPool>> ConnectionPool::open(std::filesystem::path file,
                                                             std::size_t max_connections) {
  auto first = SqliteConnection::open(file);
  if (!first) return std::unexpected(first.error());
  auto pool = std::make_shared<ConnectionPool>(Private{}, std::move(file),
                                               std::max<std::size_t>(1, max_connections));
  pool->idle_.push_back(std::move(*first));
  pool->open_count_ = 1;
  return pool;
}

Result<PooledConnection> ConnectionPool::acquire() {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (closed_)
      return std::unexpected(std::string("attempted to acquire a connection on a closed pool"));
    if (!idle_.empty()) {
      SqliteConnection connection = std::move(idle_.back());
      idle_.pop_back();
      return PooledConnection(shared_from_this(), std::move(connection));
    }
    if (open_count_ < max_connections_) break;
    changed_.wait(lock);
  }
  ++open_count_;
  lock.unlock();
  auto connection = SqliteConnection::open(file_);
  if (!connection) {
    lock.lock();
    --open_count_;
    changed_.notify_all();
    return std::unexpected(connection.error());
  }
  return PooledConnection(shared_from_this(), std::move(*connection));
}

void ConnectionPool::give_back(SqliteConnection connection) {
  sqlite3* db = connection.handle();
  // A statement text that began a transaction and stopped before its end would otherwise leave
  // this connection holding the file's lock for whoever gets it next.
  if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
  {
    std::lock_guard lock(mutex_);
    if (!closed_) {
      idle_.push_back(std::move(connection));
      changed_.notify_one();
      return;
    }
  }
  // The pool was closed while this connection was lent out: close it before the pool counts it
  // gone.
  { SqliteConnection closing = std::move(connection); }
  std::lock_guard lock(mutex_);
  --open_count_;
  changed_.notify_all();
}

void ConnectionPool::close() {
  std::vector<SqliteConnection> idle;
  std::unique_lock lock(mutex_);
  closed_ = true;
  idle.swap(idle_);
  open_count_ -= idle.size();
  changed_.notify_all();
  changed_.wait(lock, [&] { return open_count_ == 0; });
}

}  // namespace framework::sql
