#include "framework/sql/database_error.h"

namespace framework::sql {

std::string database_error_text(int code, std::string_view message) {
  return "error returned from database: (code: " + std::to_string(code) + ") " +
         std::string(message);
}

std::string database_error_text(sqlite3* db) {
  if (!db) return database_error_text(SQLITE_NOMEM, sqlite3_errstr(SQLITE_NOMEM));
  return database_error_text(sqlite3_extended_errcode(db), sqlite3_errmsg(db));
}

}  // namespace framework::sql
