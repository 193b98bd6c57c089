#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "framework/sql/sql_pool_registry.h"
#include "tests/framework/sql_test_folder.h"

namespace sql = framework::sql;
namespace json = framework::json;
using json::Value;
using sql::testing::RawConnection;
using sql::testing::SqlTestFolder;

namespace {

constexpr const char* korvi_db = "sqlite:korvi.db";

class SqlPoolRegistry : public ::testing::Test {
 protected:
  std::filesystem::path config_dir() const { return folder.root() / "com.quenlow.korvi"; }
  std::filesystem::path database() const { return config_dir() / "korvi.db"; }

  void load() { ASSERT_EQ(registry.load(korvi_db), korvi_db); }
  void run(const std::string& query, json::Array values = {}) {
    auto done = registry.execute(korvi_db, query, values);
    ASSERT_TRUE(done) << query << ": " << done.error();
  }
  Value rows(const std::string& query, json::Array values = {}) {
    auto answer = registry.select(korvi_db, query, values);
    EXPECT_TRUE(answer) << query << ": " << answer.error();
    return answer ? *answer : Value();
  }

  SqlTestFolder folder;
  sql::SqlPoolRegistry registry{framework::AppPaths("com.quenlow.korvi")};
};

}  // namespace

TEST_F(SqlPoolRegistry, TwoWindowsShareOnePool) {
  load();
  run("CREATE TABLE notes (id TEXT PRIMARY KEY, body TEXT)");
  // Each window loads the string once on its own worker; the second load replaces the pool and
  // both then use the same one.
  std::thread([&] {
    ASSERT_TRUE(registry.load(korvi_db));
    ASSERT_TRUE(registry.execute(korvi_db, "INSERT INTO notes VALUES ($1, $2)", {"a", "from A"}));
  }).join();
  Value seen_by_b;
  std::thread([&] {
    ASSERT_TRUE(registry.load(korvi_db));
    seen_by_b = registry.select(korvi_db, "SELECT body FROM notes WHERE id = $1", {"a"}).value();
  }).join();
  EXPECT_EQ(seen_by_b, Value::array({Value::object({{"body", "from A"}})}));
  std::thread([&] {
    ASSERT_TRUE(
        registry.execute(korvi_db, "INSERT INTO notes VALUES ($1, $2)", {"b", "from A again"}));
  }).join();
  EXPECT_EQ(rows("SELECT count(*) AS n FROM notes"), Value::array({Value::object({{"n", 2}})}));
}

TEST_F(SqlPoolRegistry, BoundValuesAreStoredAsTextNeverSpliced) {
  load();
  run("CREATE TABLE projects (id INTEGER PRIMARY KEY, name TEXT)");
  const std::string hostile = "x'); DROP TABLE projects; SELECT ('\"$1;--";
  run("INSERT INTO projects (name) VALUES ($1)", {hostile});
  // A placeholder inside a string literal is text, not a parameter.
  run("INSERT INTO projects (name) VALUES ('$1;')", {"unused"});
  EXPECT_EQ(rows("SELECT name, typeof(name) AS kind FROM projects ORDER BY id"),
            Value::array({Value::object({{"name", hostile}, {"kind", "text"}}),
                          Value::object({{"name", "$1;"}, {"kind", "text"}})}));
}

TEST_F(SqlPoolRegistry, BindsEveryJsonKindAndAnswersEveryStorageClass) {
  load();
  struct Case {
    const char* json_text;
    const char* storage;
    Value read_back;
  };
  const Case cases[] = {
      {"null", "null", Value()},
      {"true", "integer", Value(1)},
      {"false", "integer", Value(0)},
      {"42", "integer", Value(42)},
      {"-9223372036854775808", "integer", Value(static_cast<long long>(INT64_MIN))},
      {"9223372036854775807", "integer", Value(static_cast<long long>(INT64_MAX))},
      {"18446744073709551615", "real", Value(18446744073709551615.0)},
      {"1.5", "real", Value(1.5)},
      {"2.0", "real", Value(2.0)},
      {"1e3", "real", Value(1000.0)},
      {"\"text\"", "text", Value("text")},
      {"\"\"", "text", Value("")},
      {"\"caf\\u00e9 \\u0000 end\"", "text", Value(std::string("caf\xC3\xA9 \0 end", 11))},
      {"[1,\"a\",null]", "text", Value("[1,\"a\",null]")},
      {"{\"k\":{\"n\":1.5}}", "text", Value("{\"k\":{\"n\":1.5}}")},
  };
  for (const Case& c : cases) {
    Value value = json::parse(c.json_text).value();
    EXPECT_EQ(rows("SELECT typeof($1) AS storage, $1 AS value", {value}),
              Value::array({Value::object({{"storage", c.storage}, {"value", c.read_back}})}))
        << c.json_text;
  }
  EXPECT_EQ(
      rows("SELECT x'00ff10' AS bytes, NULL AS absent, 3 AS z, 0.25 AS a"),
      Value::array({Value::object(
          {{"bytes", Value::array({0, 255, 16})}, {"absent", nullptr}, {"z", 3}, {"a", 0.25}})}));
  // Parameters past the list stay NULL; "?" takes the values in turn; "$2" may come first.
  EXPECT_EQ(rows("SELECT $2 AS b, $1 AS a, $3 AS c", {"one", "two"}),
            Value::array({Value::object({{"b", "two"}, {"a", "one"}, {"c", nullptr}})}));
  EXPECT_EQ(rows("SELECT ? AS a, ? AS b", {1, 2}),
            Value::array({Value::object({{"a", 1}, {"b", 2}})}));
  auto named = registry.select(korvi_db, "SELECT :name AS n", {"x"});
  ASSERT_FALSE(named);
  EXPECT_EQ(named.error(), "Could not bind parameter :name: parameters are numbered $1, $2, ...");
  EXPECT_EQ(rows("SELECT 1 AS x WHERE 0"), Value::array({}));
}

TEST_F(SqlPoolRegistry, ExecuteAnswersRowsAffectedAndTheLastInsertId) {
  load();
  run("CREATE TABLE t (id INTEGER PRIMARY KEY, v INTEGER)");
  EXPECT_EQ(registry.execute(korvi_db, "INSERT INTO t (v) VALUES ($1)", {7}).value(),
            (sql::ExecuteResult{1, 1}));
  EXPECT_EQ(registry.execute(korvi_db, "INSERT INTO t (v) VALUES ($1), ($1)", {8}).value(),
            (sql::ExecuteResult{2, 3}));
  EXPECT_EQ(
      registry.execute(korvi_db, "UPDATE t SET v = v + 1 WHERE v >= $1", {7}).value().rows_affected,
      3u);
  // A statement that changes nothing does not repeat the previous statement's count.
  EXPECT_EQ(registry.execute(korvi_db, "PRAGMA foreign_keys = ON", {}).value().rows_affected, 0u);
  EXPECT_EQ(registry.execute(korvi_db, "DELETE FROM t WHERE v = $1", {-1}).value().rows_affected,
            0u);
  // Every statement of a text runs, each with the values bound by number.
  auto both = registry.execute(
      korvi_db, "INSERT INTO t (v) VALUES ($1); DELETE FROM t WHERE v = $2; -- done", {20, 9});
  ASSERT_TRUE(both) << both.error();
  EXPECT_EQ(both->rows_affected, 3u);
  EXPECT_EQ(rows("SELECT v FROM t ORDER BY id"),
            Value::array({Value::object({{"v", 8}}), Value::object({{"v", 20}})}));
  EXPECT_EQ(sql::to_json(*both), Value::object({{"rowsAffected", 3}, {"lastInsertId", 4}}));
}

TEST_F(SqlPoolRegistry, ErrorsCarrySQLitesMessageAndForeignKeysAreEnforced) {
  load();
  auto missing = registry.select(korvi_db, "SELECT * FROM x", {});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "error returned from database: (code: 1) no such table: x");
  run("CREATE TABLE parent (id TEXT PRIMARY KEY)");
  run("CREATE TABLE child (id TEXT, parent_id TEXT REFERENCES parent (id))");
  auto orphan = registry.execute(korvi_db, "INSERT INTO child VALUES ($1, $2)", {"c", "nobody"});
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error(),
            "error returned from database: (code: 787) FOREIGN KEY constraint failed");

  EXPECT_EQ(registry.execute("sqlite:other.db", "SELECT 1", {}).error(),
            "database sqlite:other.db not loaded");
  EXPECT_EQ(registry.close(std::string("sqlite:other.db")).error(),
            "database sqlite:other.db not loaded");
  EXPECT_EQ(registry.close(std::string(korvi_db)), true);
  EXPECT_EQ(registry.select(korvi_db, "SELECT 1", {}).error(),
            "database sqlite:korvi.db not loaded");
  load();
  ASSERT_TRUE(registry.load("sqlite:other.db"));
  EXPECT_EQ(registry.close(std::nullopt), true);
  EXPECT_FALSE(registry.select(korvi_db, "SELECT 1", {}));
  EXPECT_FALSE(registry.select("sqlite:other.db", "SELECT 1", {}));
}

TEST_F(SqlPoolRegistry, LoadCreatesTheFolderAndAnEmptyFileAndLeavesAnExistingFileAlone) {
  ASSERT_FALSE(std::filesystem::exists(config_dir()));
  load();
  EXPECT_TRUE(std::filesystem::is_regular_file(database()));
  EXPECT_EQ(std::filesystem::file_size(database()), 0u);
  run("CREATE TABLE kept (x)");
  run("INSERT INTO kept VALUES (1)");
  load();
  EXPECT_EQ(rows("SELECT x FROM kept"), Value::array({Value::object({{"x", 1}})}));

  const auto absolute = folder.root() / "elsewhere with ?#% chars.db";
  const std::string absolute_db = "sqlite:" + absolute.string();
  ASSERT_EQ(registry.load(absolute_db), absolute_db);
  EXPECT_TRUE(std::filesystem::exists(absolute));
  EXPECT_EQ(registry.load("mysql://localhost/korvi").error(),
            "invalid connection url: mysql://localhost/korvi");
}

TEST_F(SqlPoolRegistry, AConfigFolderThatCannotBeCreatedOrFoundIsReported) {
  sql::testing::write_file(folder.root() / "plain-file", "");
  setenv("XDG_DATA_HOME", (folder.root() / "plain-file" / "share").c_str(), 1);
  auto blocked = registry.load(korvi_db);
  ASSERT_FALSE(blocked);
  EXPECT_TRUE(blocked.error().starts_with("Couldn't create app config dir: ")) << blocked.error();
  EXPECT_GT(blocked.error().size(), std::string("Couldn't create app config dir: ").size());

  const std::string home = getenv("HOME") ? getenv("HOME") : "";
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  auto nowhere = registry.load(korvi_db);
  setenv("HOME", home.c_str(), 1);
  ASSERT_FALSE(nowhere);
  EXPECT_EQ(nowhere.error(), "No App config path was found!");
}

TEST_F(SqlPoolRegistry, LoadOnAGarbageFileReadsNothingAndTheFirstQueryFails) {
  std::filesystem::create_directories(config_dir());
  std::string garbage(8192, '\0');
  for (std::size_t i = 0; i < garbage.size(); ++i)
    garbage[i] = static_cast<char>((i * 37 + 11) % 251);
  sql::testing::write_file(database(), garbage);
  load();
  EXPECT_EQ(sql::testing::read_file(database()), garbage);
  auto first = registry.select(korvi_db, "SELECT name FROM sqlite_master", {});
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error(), "error returned from database: (code: 26) file is not a database");
  EXPECT_EQ(sql::testing::read_file(database()), garbage);
  EXPECT_FALSE(std::filesystem::exists(database().string() + "-journal"));
}

TEST_F(SqlPoolRegistry, LoadReplacesThePoolWhileAQueryRunsOnTheOldOne) {
  load();
  run("CREATE TABLE marker (name TEXT)");
  run("INSERT INTO marker VALUES ('old')");
  // The restored file that will take the old one's name.
  const auto restored = config_dir() / "restored.db";
  {
    RawConnection raw(restored);
    ASSERT_EQ(raw.exec("CREATE TABLE marker (name TEXT); INSERT INTO marker VALUES ('new')"),
              SQLITE_OK);
  }
  RawConnection old_file(database());
  sqlite3_busy_timeout(old_file.get(), 0);

  auto long_query = std::async(std::launch::async, [&] {
    return registry.select(
        korvi_db,
        "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3000000) "
        "SELECT (SELECT name FROM marker) AS name, count(*) AS n FROM c",
        {});
  });
  // The query holds its read lock on the old file for as long as it runs.
  bool running = false;
  while (!running && long_query.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
    running = old_file.exec("BEGIN EXCLUSIVE") == SQLITE_BUSY;
    if (!running) old_file.exec("ROLLBACK");
  }
  ASSERT_TRUE(running) << "the long query ended before it could be observed";
  std::filesystem::rename(restored, database());
  load();
  EXPECT_EQ(rows("SELECT name FROM marker"), Value::array({Value::object({{"name", "new"}})}));

  auto finished = long_query.get();
  ASSERT_TRUE(finished) << finished.error();
  EXPECT_EQ(*finished, Value::array({Value::object({{"name", "old"}, {"n", 3000000}})}));
  EXPECT_EQ(rows("SELECT name FROM marker"), Value::array({Value::object({{"name", "new"}})}));
}

TEST_F(SqlPoolRegistry, ManyThreadsWriteAndReadAtOnce) {
  load();
  run("CREATE TABLE hits (thread INTEGER, n INTEGER)");
  // Every write waits for its journal to reach the disk: kept small so that a busy machine stays
  // well inside the busy timeout.
  constexpr int threads = 6;
  constexpr int writes = 20;
  std::atomic<int> failures = 0;
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t) {
    workers.emplace_back([&, t] {
      for (int n = 0; n < writes; ++n) {
        auto wrote = registry.execute(korvi_db, "INSERT INTO hits VALUES ($1, $2)", {t, n});
        auto read =
            registry.select(korvi_db, "SELECT count(*) AS c FROM hits WHERE thread = $1", {t});
        if (!wrote || !read || read->as_array()[0].find("c")->as_int() != n + 1) {
          ADD_FAILURE() << (wrote ? (read ? "wrong count" : read.error()) : wrote.error());
          ++failures;
        }
        // A window that loads meanwhile must not cut off the others.
        if (t == 0 && n % 10 == 0 && !registry.load(korvi_db)) ++failures;
      }
    });
  }
  for (auto& worker : workers) worker.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(rows("SELECT count(*) AS c FROM hits"),
            Value::array({Value::object({{"c", threads * writes}})}));
}
