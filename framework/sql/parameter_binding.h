#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <string_view>

#include "framework/json/json_value.h"
#include "framework/result.h"

namespace framework::sql {

// Which value of the list a statement parameter takes (0-based). "$N" and "?N" name the N-th value;
// a bare "?" (no name, `name` empty) takes the next one in turn. Other names are refused.
Result<std::size_t> parameter_value_index(std::string_view name, std::size_t& next_positional);

// Binds the values to the statement's parameters; a parameter past the end of the list stays NULL.
// null → NULL, true/false → 1/0, an integer literal that fits a signed 64-bit INTEGER → INTEGER,
// any other number → REAL, a string → TEXT, an array or object → its JSON text.
Result<void> bind_values(sqlite3_stmt* stmt, const json::Array& values,
                         std::size_t& next_positional);

}  // namespace framework::sql
