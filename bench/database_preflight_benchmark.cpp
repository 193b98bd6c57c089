// The start-up preflight on a 200 MB database (both checks, a verified backup, rotation) against
// the bare cost of the same two pragmas and a plain file copy, in one run.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/support/ratio_reporter.h"
#include "src/commands/database/database_preflight.h"
#include "src/commands/database/storage_paths.h"

namespace {

namespace db = korvi::database;

void exec(sqlite3* database, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(database, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    std::fprintf(stderr, "setup failed: %s\n", message ? message : "?");
    std::exit(1);
  }
}

// One data folder with a 200 MB korvi.db, made once for the whole run.
struct Fixture {
  Fixture() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvi-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
    base = pattern;
    ::setenv("XDG_DATA_HOME", base.c_str(), 1);
    storage = db::storage_paths_in(base / "com.quenlow.korvi");
    std::filesystem::create_directories(storage.data_dir);
    sqlite3* database = nullptr;
    sqlite3_open_v2(storage.database_file.c_str(), &database,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    exec(database,
         "CREATE TABLE clips (id INTEGER PRIMARY KEY, project TEXT, start REAL, payload BLOB);"
         "CREATE INDEX clips_project ON clips(project, start);"
         "BEGIN;"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 143000)"
         "  INSERT INTO clips (project, start, payload) SELECT printf('project-%d', i % 97), i * "
         "0.25, randomblob(1000) FROM n;"
         "COMMIT;");
    sqlite3_close_v2(database);
    std::fprintf(stderr, "database: %.0f MB\n",
                 static_cast<double>(std::filesystem::file_size(storage.database_file)) / 1e6);
  }
  ~Fixture() { std::filesystem::remove_all(base); }

  std::filesystem::path base;
  db::StoragePaths storage;
  framework::AppPaths paths{"com.quenlow.korvi"};
};

Fixture& fixture() {
  static Fixture instance;
  return instance;
}

std::string first_row(sqlite3* database, const char* pragma) {
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(database, pragma, -1, &statement, nullptr);
  std::string answer;
  if (sqlite3_step(statement) == SQLITE_ROW)
    answer = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  return answer;
}

void BM_Preflight(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state) {
    auto report = db::database_preflight_check(f.paths);
    if (!report || report->status != "healthy") state.SkipWithError("preflight failed");
    state.PauseTiming();
    std::filesystem::remove_all(f.storage.daily_backups_dir);
    state.ResumeTiming();
  }
}

void BM_PragmasAndCopy(benchmark::State& state) {
  Fixture& f = fixture();
  const auto copy = f.storage.data_dir / "plain-copy.db";
  for (auto _ : state) {
    sqlite3* database = nullptr;
    sqlite3_open_v2(f.storage.database_file.c_str(), &database, SQLITE_OPEN_READWRITE, nullptr);
    const bool sound = first_row(database, "PRAGMA integrity_check") == "ok" &&
                       first_row(database, "PRAGMA quick_check") == "ok";
    sqlite3_close_v2(database);
    std::filesystem::copy_file(f.storage.database_file, copy,
                               std::filesystem::copy_options::overwrite_existing);
    if (!sound) state.SkipWithError("check failed");
    state.PauseTiming();
    std::filesystem::remove(copy);
    state.ResumeTiming();
  }
}

BENCHMARK(BM_Preflight)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PragmasAndCopy)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  fixture();
  korvi::bench::RatioReporter reporter("BM_Preflight", "BM_PragmasAndCopy");
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
