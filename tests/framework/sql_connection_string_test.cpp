#include <gtest/gtest.h>

#include "framework/sql/connection_string.h"
#include "framework/sql/parameter_binding.h"

namespace sql = framework::sql;

TEST(SqlConnectionString, TakesThePathVerbatimAndResolvesRelativeOnesInTheConfigFolder) {
  struct Case {
    const char* db;
    const char* resolved;  // nullptr: refused
  };
  const std::filesystem::path config = "/home/u/.local/share/com.quenlow.korvi";
  const Case cases[] = {
      {"sqlite:korvi.db", "/home/u/.local/share/com.quenlow.korvi/korvi.db"},
      {"sqlite:sub/other.db", "/home/u/.local/share/com.quenlow.korvi/sub/other.db"},
      {"sqlite:/srv/data/a.db", "/srv/data/a.db"},
      // Folder names may hold what a URI would read as query or fragment.
      {"sqlite:/srv/a?mode=ro#x%20.db", "/srv/a?mode=ro#x%20.db"},
      {"sqlite:file:x.db", "/home/u/.local/share/com.quenlow.korvi/file:x.db"},
      {"sqlite:", nullptr},
      {"korvi.db", nullptr},
      {"postgres://localhost/db", nullptr},
      {"SQLITE:korvi.db", nullptr},
  };
  for (const Case& c : cases) {
    auto path = sql::connection_string_path(c.db);
    if (!c.resolved) {
      ASSERT_FALSE(path) << c.db;
      EXPECT_EQ(path.error(), std::string("invalid connection url: ") + c.db);
      continue;
    }
    ASSERT_TRUE(path) << c.db;
    EXPECT_EQ(sql::resolve_database_path(*path, config), std::filesystem::path(c.resolved)) << c.db;
  }
}

// A NUL in the name used to open the database named by the text before it.
TEST(SqlConnectionString, RefusesANul) {
  const std::string db("sqlite:korvi.db\0other.db", 25);
  auto path = sql::connection_string_path(db);
  ASSERT_FALSE(path);
  EXPECT_EQ(path.error(), "invalid connection url: " + db);
}

TEST(SqlParameterBinding, NumberedAndPositionalParametersPickTheirValue) {
  struct Case {
    const char* name;
    long expected;  // -1: refused
  };
  const Case cases[] = {
      {"$1", 0},  {"$2", 1},     {"$12", 11},   {"?3", 2},   {"$01", 0}, {"$0", -1},  {"?0", -1},
      {"$a", -1}, {":name", -1}, {"@name", -1}, {"$1a", -1}, {"$", -1},  {"$-1", -1},
  };
  for (const Case& c : cases) {
    std::size_t positional = 0;
    auto index = sql::parameter_value_index(c.name, positional);
    if (c.expected < 0) {
      ASSERT_FALSE(index) << c.name;
      EXPECT_NE(index.error().find(c.name), std::string::npos) << index.error();
    } else {
      ASSERT_TRUE(index) << c.name;
      EXPECT_EQ(*index, static_cast<std::size_t>(c.expected)) << c.name;
    }
  }
  std::size_t positional = 0;
  EXPECT_EQ(sql::parameter_value_index("", positional).value(), 0u);
  EXPECT_EQ(sql::parameter_value_index("$5", positional).value(), 4u);
  EXPECT_EQ(sql::parameter_value_index("", positional).value(), 1u);
}
