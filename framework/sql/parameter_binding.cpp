#include "framework/sql/parameter_binding.h"

#include <charconv>
#include <string>

#include "framework/sql/database_error.h"

namespace framework::sql {
namespace {

int bind_value(sqlite3_stmt* stmt, int index, const json::Value& value) {
  using Kind = json::Value::Kind;
  switch (value.kind()) {
    case Kind::null:
      return sqlite3_bind_null(stmt, index);
    case Kind::boolean:
      return sqlite3_bind_int64(stmt, index, value.as_bool() ? 1 : 0);
    case Kind::integer:
      return sqlite3_bind_int64(stmt, index, value.as_int());
    // Above the signed range SQLite has no INTEGER for it; the nearest REAL keeps the magnitude.
    case Kind::unsigned_integer:
      return sqlite3_bind_double(stmt, index, value.as_double());
    case Kind::floating:
      return sqlite3_bind_double(stmt, index, value.as_double());
    case Kind::string: {
      const std::string& text = value.as_string();
      return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
    case Kind::array:
    case Kind::object: {
      const std::string text = json::write(value);
      return sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                 SQLITE_UTF8);
    }
  }
  return SQLITE_MISUSE;
}

}  // namespace

Result<std::size_t> parameter_value_index(std::string_view name, std::size_t& next_positional) {
  if (name.empty()) return next_positional++;
  const char sigil = name.front();
  const std::string_view digits = name.substr(1);
  std::size_t number = 0;
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if ((sigil == '$' || sigil == '?') && !digits.empty() && ec == std::errc() &&
      end == digits.data() + digits.size() && number >= 1) {
    return number - 1;
  }
  return std::unexpected("Could not bind parameter " + std::string(name) +
                         ": parameters are numbered $1, $2, ...");
}

Result<void> bind_values(sqlite3_stmt* stmt, const json::Array& values,
                         std::size_t& next_positional) {
  const int count = sqlite3_bind_parameter_count(stmt);
  for (int index = 1; index <= count; ++index) {
    const char* name = sqlite3_bind_parameter_name(stmt, index);
    auto value_index = parameter_value_index(name ? name : "", next_positional);
    if (!value_index) return std::unexpected(value_index.error());
    if (*value_index >= values.size()) continue;
    if (bind_value(stmt, index, values[*value_index]) != SQLITE_OK) {
      return std::unexpected(database_error_text(sqlite3_db_handle(stmt)));
    }
  }
  return {};
}

}  // namespace framework::sql
