#pragma once

#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "framework/result.h"
#include "framework/sql/sqlite_connection.h"

namespace framework::sql {

class ConnectionPool;

// One connection lent out of a pool; it goes back when the lease ends. The lease keeps its pool
// alive, so a pool that was replaced or dropped lives on until its running queries have ended.
class PooledConnection {
 public:
  PooledConnection(std::shared_ptr<ConnectionPool> pool, SqliteConnection connection)
      : pool_(std::move(pool)), connection_(std::move(connection)) {}
  PooledConnection(PooledConnection&&) noexcept = default;
  PooledConnection& operator=(PooledConnection&&) = delete;
  PooledConnection(const PooledConnection&) = delete;
  PooledConnection& operator=(const PooledConnection&) = delete;
  ~PooledConnection();

  sqlite3* handle() const { return connection_->handle(); }

 private:
  std::shared_ptr<ConnectionPool> pool_;
  std::optional<SqliteConnection> connection_;
};

// Up to `max_connections` connections to one database file, opened when first needed and lent
// to one caller at a time. Any thread may use it.
class ConnectionPool : public std::enable_shared_from_this<ConnectionPool> {
 public:
  // Opens the first connection at once, so a file that cannot be opened is reported here.
  static Result<std::shared_ptr<ConnectionPool>> open(std::filesystem::path file,
                                                      std::size_t max_connections);

  ConnectionPool(const ConnectionPool&) = delete;
  ConnectionPool& operator=(const ConnectionPool&) = delete;

  // Waits for a free connection when all are lent out.
  Result<PooledConnection> acquire();

  // Refuses further leases, closes the idle connections and waits until every lent one is back
  // (each is closed on its return).
  void close();

  const std::filesystem::path& file() const { return file_; }

 private:
  struct Private {};

 public:
  ConnectionPool(Private, std::filesystem::path file, std::size_t max_connections)
      : file_(std::move(file)), max_connections_(max_connections) {}

 private:
  friend class PooledConnection;
  void give_back(SqliteConnection connection);

  const std::filesystem::path file_;
  const std::size_t max_connections_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<SqliteConnection> idle_;
  std::size_t open_count_ = 0;
  bool closed_ = false;
};

}  // namespace framework::sql
