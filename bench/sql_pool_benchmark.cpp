// A select of one row by id and a single-row insert through the SQL service's registry, against
// the same statements straight on one sqlite3 handle of the same file.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "framework/sql/sql_pool_registry.h"

namespace {

namespace json = framework::json;
constexpr const char* db_string = "sqlite:bench.db";
constexpr int row_count = 10000;
constexpr const char* select_sql = "SELECT id, name, score FROM items WHERE id = $1";
constexpr const char* insert_sql = "INSERT INTO written (name, score) VALUES ($1, $2)";

// One database file in a temporary user data home, shared by every benchmark of the run.
class BenchDatabase {
 public:
  BenchDatabase() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "korvi-sql-bench-XXXXXX").string();
    root_ = mkdtemp(pattern.data());
    setenv("XDG_DATA_HOME", root_.c_str(), 1);
    registry_.load(db_string).value();
    registry_
        .execute(db_string,
                 "CREATE TABLE items (id INTEGER PRIMARY KEY, name TEXT, score REAL);"
                 "CREATE TABLE written (id INTEGER PRIMARY KEY, name TEXT, score REAL);"
                 "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 10000) "
                 "INSERT INTO items SELECT x, 'item ' || x, x * 0.5 FROM c",
                 {})
        .value();
    const auto file = root_ / "com.quenlow.korvi" / "bench.db";
    sqlite3_open_v2(file.c_str(), &raw_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_busy_timeout(raw_, 5000);
    sqlite3_db_config(raw_, SQLITE_DBCONFIG_ENABLE_FKEY, 1, nullptr);
  }
  ~BenchDatabase() {
    sqlite3_close_v2(raw_);
    registry_.close_all();
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  framework::sql::SqlPoolRegistry& registry() { return registry_; }
  sqlite3* raw() const { return raw_; }

 private:
  std::filesystem::path root_;
  framework::sql::SqlPoolRegistry registry_{framework::AppPaths("com.quenlow.korvi")};
  sqlite3* raw_ = nullptr;
};

BenchDatabase& bench_database() {
  static BenchDatabase database;
  return database;
}

void BM_RegistrySelectById(benchmark::State& state) {
  auto& registry = bench_database().registry();
  long long id = 0;
  for (auto _ : state) {
    auto rows = registry.select(db_string, select_sql, {id % row_count + 1});
    benchmark::DoNotOptimize(rows);
    ++id;
  }
}
BENCHMARK(BM_RegistrySelectById);

// Prepared for each call, as the registry does.
void BM_RawSelectById(benchmark::State& state) {
  sqlite3* db = bench_database().raw();
  long long id = 0;
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, select_sql, -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, id % row_count + 1);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
      benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
      benchmark::DoNotOptimize(sqlite3_column_double(stmt, 2));
    }
    sqlite3_finalize(stmt);
    ++id;
  }
}
BENCHMARK(BM_RawSelectById);

// Prepared once and reset: the floor for one row read.
void BM_RawSelectByIdPrepared(benchmark::State& state) {
  sqlite3* db = bench_database().raw();
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, select_sql, -1, &stmt, nullptr);
  long long id = 0;
  for (auto _ : state) {
    sqlite3_bind_int64(stmt, 1, id % row_count + 1);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int64(stmt, 0));
      benchmark::DoNotOptimize(sqlite3_column_text(stmt, 1));
      benchmark::DoNotOptimize(sqlite3_column_double(stmt, 2));
    }
    sqlite3_reset(stmt);
    ++id;
  }
  sqlite3_finalize(stmt);
}
BENCHMARK(BM_RawSelectByIdPrepared);

void BM_RegistryInsert(benchmark::State& state) {
  auto& registry = bench_database().registry();
  for (auto _ : state) {
    auto done = registry.execute(db_string, insert_sql, {"a written row", 1.5});
    benchmark::DoNotOptimize(done);
  }
}
BENCHMARK(BM_RegistryInsert)->Unit(benchmark::kMicrosecond);

void BM_RawInsert(benchmark::State& state) {
  sqlite3* db = bench_database().raw();
  for (auto _ : state) {
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, insert_sql, -1, &stmt, nullptr);
    sqlite3_bind_text(stmt, 1, "a written row", -1, SQLITE_STATIC);
    sqlite3_bind_double(stmt, 2, 1.5);
    benchmark::DoNotOptimize(sqlite3_step(stmt));
    sqlite3_finalize(stmt);
  }
}
BENCHMARK(BM_RawInsert)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
