#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace framework::sql {

// How an error of the database engine reaches a page: one line with its code and its message.
std::string database_error_text(int code, std::string_view message);

// The last error of this connection in that form.
std::string database_error_text(sqlite3* db);

}  // namespace framework::sql
