#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/core/app_paths.h"
#include "framework/json/json_value.h"
#include "framework/result.h"
#include "framework/sql/connection_pool.h"
#include "framework/sql/execute_result.h"

namespace framework::sql {

struct SqlPoolOptions {
  std::size_t max_connections = 4;
};

// The pages' database access: one connection pool per connection string ("sqlite:" + path),
// shared by every window. Every call may come from any thread and may block on the database.
class SqlPoolRegistry {
 public:
  explicit SqlPoolRegistry(AppPaths paths, SqlPoolOptions options = {});
  ~SqlPoolRegistry();
  SqlPoolRegistry(const SqlPoolRegistry&) = delete;
  SqlPoolRegistry& operator=(const SqlPoolRegistry&) = delete;

  // Resolves a relative path in the configuration folder (created with its parents), creates the
  // file empty when missing and opens a fresh pool under `db`, replacing the one held for it.
  // Queries already running on the replaced pool finish there. Answers `db`.
  Result<std::string> load(const std::string& db);

  Result<ExecuteResult> execute(const std::string& db, const std::string& query,
                                const json::Array& values);
  Result<json::Value> select(const std::string& db, const std::string& query,
                             const json::Array& values);

  // Closes the pool of `db`, or every pool, after their running queries have ended. True.
  Result<bool> close(const std::optional<std::string>& db);
  void close_all();

 private:
  Result<std::filesystem::path> database_file(const std::string& db) const;
  Result<std::shared_ptr<ConnectionPool>> pool_for(const std::string& db) const;

  const AppPaths paths_;
  const SqlPoolOptions options_;
  mutable std::mutex mutex_;
  std::map<std::string, std::shared_ptr<ConnectionPool>, std::less<>> pools_;
};

}  // namespace framework::sql
