#pragma once

#include <cstdint>

#include "framework/json/json_value.h"

namespace framework::sql {

// What a statement run for its effect answers.
struct ExecuteResult {
  std::uint64_t rows_affected = 0;
  // SQLite's last inserted row id of the connection that ran the statement.
  std::int64_t last_insert_id = 0;
  bool operator==(const ExecuteResult&) const = default;
};

// The reply pages receive: {"rowsAffected": n, "lastInsertId": n}.
inline json::Value to_json(const ExecuteResult& result) {
  return json::Value::object(
      {{"rowsAffected", json::Value(static_cast<unsigned long long>(result.rows_affected))},
       {"lastInsertId", json::Value(static_cast<long long>(result.last_insert_id))}});
}

}  // namespace framework::sql
