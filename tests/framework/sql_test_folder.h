#pragma once

#include <sqlite3.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include "framework/json/json_value.h"
#include "tests/support/temp_folder.h"

namespace framework::json {
// Failing comparisons show the JSON text.
inline void PrintTo(const Value& value, std::ostream* out) {
  *out << write(value);
}
}  // namespace framework::json

namespace framework::sql::testing {

// A temporary folder that is also the user data home (XDG_DATA_HOME) while it lives; removed,
// and the environment put back, when it goes.
class SqlTestFolder {
 public:
  SqlTestFolder() : folder_("korvi-sql-"), data_home_("XDG_DATA_HOME", folder_.path().string()) {}

  const std::filesystem::path& root() const { return folder_.path(); }

 private:
  test_support::TempFolder folder_;
  test_support::ScopedEnvironment data_home_;
};

using test_support::write_file;

inline std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A connection of the test's own, outside every pool.
class RawConnection {
 public:
  explicit RawConnection(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~RawConnection() { sqlite3_close_v2(db_); }
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  sqlite3* get() const { return db_; }
  int exec(const std::string& sql) const {
    return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr);
  }
  // The first column of the first row as text ("" when there is none).
  std::string scalar(const std::string& sql) const {
    sqlite3_stmt* stmt = nullptr;
    std::string out;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      if (const unsigned char* text = sqlite3_column_text(stmt, 0))
        out = reinterpret_cast<const char*>(text);
    }
    sqlite3_finalize(stmt);
    return out;
  }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace framework::sql::testing
