#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <set>
#include <vector>

#include "framework/sql/connection_pool.h"
#include "framework/sql/statement_runner.h"
#include "tests/framework/sql_test_folder.h"

namespace sql = framework::sql;
namespace json = framework::json;
using sql::testing::RawConnection;
using sql::testing::SqlTestFolder;

namespace {

json::Value pragma(sqlite3* db, const char* name) {
  auto rows = sql::select_rows(db, std::string("PRAGMA ") + name, {});
  EXPECT_TRUE(rows) << (rows ? "" : rows.error());
  return rows ? rows->as_array().at(0).as_object().at(0).value : json::Value();
}

class SqlConnectionPool : public ::testing::Test {
 protected:
  void SetUp() override { sql::testing::write_file(file, ""); }
  SqlTestFolder folder;
  std::filesystem::path file = folder.root() / "pool.db";
};

}  // namespace

TEST_F(SqlConnectionPool,
       EveryConnectionWaitsForLocksEnforcesForeignKeysAndKeepsTheRollbackJournal) {
  auto pool = sql::ConnectionPool::open(file, 4);
  ASSERT_TRUE(pool) << pool.error();
  std::vector<sql::PooledConnection> leases;
  std::set<sqlite3*> handles;
  for (int i = 0; i < 4; ++i) {
    auto lease = (*pool)->acquire();
    ASSERT_TRUE(lease) << lease.error();
    handles.insert(lease->handle());
    leases.push_back(std::move(*lease));
  }
  ASSERT_EQ(handles.size(), 4u);
  for (const auto& lease : leases) {
    EXPECT_EQ(pragma(lease.handle(), "foreign_keys"), json::Value(1));
    EXPECT_EQ(pragma(lease.handle(), "busy_timeout"), json::Value(5000));
    EXPECT_EQ(pragma(lease.handle(), "journal_mode"), json::Value("delete"));
  }

  // A fifth caller waits for a connection to come back and then gets that one.
  auto fifth = std::async(std::launch::async, [&] { return (*pool)->acquire().value().handle(); });
  sqlite3* returned = leases.back().handle();
  leases.pop_back();
  EXPECT_EQ(fifth.get(), returned);
}

TEST_F(SqlConnectionPool, CloseRefusesNewLeasesAndWaitsForTheLentOnes) {
  auto pool = sql::ConnectionPool::open(file, 2);
  ASSERT_TRUE(pool);
  std::optional<sql::PooledConnection> lent(std::move((*pool)->acquire().value()));
  auto closing = std::async(std::launch::async, [&] { (*pool)->close(); });
  for (int i = 0; i < 10000; ++i) {
    auto refused = (*pool)->acquire();
    if (!refused) {
      EXPECT_EQ(refused.error(), "attempted to acquire a connection on a closed pool");
      break;
    }
    std::this_thread::yield();
  }
  EXPECT_EQ(closing.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  EXPECT_EQ(sql::select_rows(lent->handle(), "SELECT 1 AS one", {}).value(),
            json::Value::array({json::Value::object({{"one", 1}})}));
  lent.reset();
  closing.get();
}

// Regression: a statement text that opened a transaction and failed before COMMIT left the
// pooled connection holding the write lock, so every other writer got "database is locked".
TEST_F(SqlConnectionPool, ATransactionLeftOpenIsRolledBackWhenTheConnectionComesBack) {
  RawConnection raw(file);
  ASSERT_EQ(raw.exec("CREATE TABLE t (x INTEGER UNIQUE)"), SQLITE_OK);
  auto pool = sql::ConnectionPool::open(file, 2);
  ASSERT_TRUE(pool);
  {
    auto lease = (*pool)->acquire().value();
    auto failed = sql::execute_statements(
        lease.handle(), "BEGIN; INSERT INTO t VALUES (1); INSERT INTO t VALUES (1); COMMIT", {});
    ASSERT_FALSE(failed);
    EXPECT_NE(failed.error().find("UNIQUE constraint failed: t.x"), std::string::npos)
        << failed.error();
  }
  sqlite3_busy_timeout(raw.get(), 0);
  EXPECT_EQ(raw.exec("INSERT INTO t VALUES (2)"), SQLITE_OK) << sqlite3_errmsg(raw.get());
  EXPECT_EQ(raw.scalar("SELECT group_concat(x) FROM t"), "2");
}
