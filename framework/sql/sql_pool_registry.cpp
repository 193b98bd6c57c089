#include "framework/sql/sql_pool_registry.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>
#include <vector>

#include "framework/sql/connection_string.h"
#include "framework/sql/statement_runner.h"

namespace framework::sql {
namespace {

// Creates the file empty when it is missing; an existing file is left untouched.
Result<void> ensure_file_exists(const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return std::unexpected("Could not create database file " + file.string() + ": " +
                           std::strerror(errno));
  }
  ::close(fd);
  return {};
}

}  // namespace

SqlPoolRegistry::SqlPoolRegistry(AppPaths paths, SqlPoolOptions options)
    : paths_(std::move(paths)), options_(options) {}

SqlPoolRegistry::~SqlPoolRegistry() {
  close_all();
}

Result<std::filesystem::path> SqlPoolRegistry::database_file(const std::string& db) const {
  auto path = connection_string_path(db);
  if (!path) return path;
  if (path->is_absolute()) return path;
  auto config_dir = paths_.app_config_dir();
  if (!config_dir) return std::unexpected(std::string("No App config path was found!"));
  std::error_code error;
  std::filesystem::create_directories(*config_dir, error);
  if (error) return std::unexpected("Couldn't create app config dir: " + error.message());
  return resolve_database_path(*path, *config_dir);
}

Result<std::string> SqlPoolRegistry::load(const std::string& db) {
  auto file = database_file(db);
  if (!file) return std::unexpected(file.error());
  if (auto created = ensure_file_exists(*file); !created) return std::unexpected(created.error());
  auto pool = ConnectionPool::open(*file, options_.max_connections);
  if (!pool) return std::unexpected(pool.error());
  std::shared_ptr<ConnectionPool> replaced;
  {
    std::lock_guard lock(mutex_);
    replaced = std::exchange(pools_[db], std::move(*pool));
  }
  // The replaced pool is not closed: it goes when the last query still running on it ends.
  return db;
}

Result<std::shared_ptr<ConnectionPool>> SqlPoolRegistry::pool_for(const std::string& db) const {
  std::lock_guard lock(mutex_);
  auto found = pools_.find(db);
  if (found == pools_.end()) return std::unexpected("database " + db + " not loaded");
  return found->second;
}

Result<ExecuteResult> SqlPoolRegistry::execute(const std::string& db, const std::string& query,
                                               const json::Array& values) {
  auto pool = pool_for(db);
  if (!pool) return std::unexpected(pool.error());
  auto connection = (*pool)->acquire();
  if (!connection) return std::unexpected(connection.error());
  return execute_statements(connection->handle(), query, values);
}

Result<json::Value> SqlPoolRegistry::select(const std::string& db, const std::string& query,
                                            const json::Array& values) {
  auto pool = pool_for(db);
  if (!pool) return std::unexpected(pool.error());
  auto connection = (*pool)->acquire();
  if (!connection) return std::unexpected(connection.error());
  return select_rows(connection->handle(), query, values);
}

Result<bool> SqlPoolRegistry::close(const std::optional<std::string>& db) {
  if (!db) {
    close_all();
    return true;
  }
  std::shared_ptr<ConnectionPool> pool;
  {
    std::lock_guard lock(mutex_);
    auto found = pools_.find(*db);
    if (found == pools_.end()) return std::unexpected("database " + *db + " not loaded");
    pool = std::move(found->second);
    pools_.erase(found);
  }
  pool->close();
  return true;
}

void SqlPoolRegistry::close_all() {
  std::vector<std::shared_ptr<ConnectionPool>> pools;
  {
    std::lock_guard lock(mutex_);
    for (auto& [db, pool] : pools_) pools.push_back(std::move(pool));
    pools_.clear();
  }
  for (auto& pool : pools) pool->close();
}

}  // namespace framework::sql
