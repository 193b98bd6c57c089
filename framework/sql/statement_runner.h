#pragma once

#include <sqlite3.h>

#include <string_view>

#include "framework/json/json_value.h"
#include "framework/result.h"
#include "framework/sql/execute_result.h"

namespace framework::sql {

// Both run every statement of the text in order, each with the values bound by number ("$1" is
// the first value in every statement). Statements before a failing one keep their effect, as with
// sqlite3_exec; the error is the failing statement's.

// Rows affected are the sum over the statements (triggers' changes not counted).
Result<ExecuteResult> execute_statements(sqlite3* db, std::string_view query,
                                         const json::Array& values);

// An array of row objects, the column names as keys in column order: INTEGER and REAL as numbers,
// TEXT as strings, NULL as null, BLOB as an array of byte numbers.
Result<json::Value> select_rows(sqlite3* db, std::string_view query, const json::Array& values);

}  // namespace framework::sql
