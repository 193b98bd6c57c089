#pragma once

// The one reader behind every argument and payload record that pages send to native commands.
// Its messages follow the wording that pages and tests rely on:
//   invalid type: integer `5`, expected a string
//   missing field `shape`
//   duplicate field `id`
//   invalid length 41, expected struct DashboardButtonPayload with 42 elements

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json/json_value.h"
#include "framework/result.h"

namespace korvi {

using framework::Result;
using framework::json::Value;

// "null", "boolean `true`", "integer `5`", "floating point `1.5`", "string \"abc\"", "sequence",
// "map".
std::string describe_unexpected(const Value& value);

// "invalid type: <unexpected>, expected <expected>".
std::string invalid_type(const Value& value, std::string_view expected);

Result<std::string> read_text(const Value& value);
// A text that names a file or folder: U+0000 cannot stand in one, and a path cut at it would name
// another file.
Result<std::string> read_path(const Value& value);
// JSON null is none; anything else must be a string.
Result<std::optional<std::string>> read_optional_text(const Value& value);
// A signed 64-bit integer written without fraction or exponent.
Result<std::int64_t> read_integer(const Value& value);
// Any JSON number as a double.
Result<double> read_real(const Value& value);
Result<bool> read_boolean(const Value& value);

struct RecordField {
  std::string_view key;
  bool required;
};

// How an array with elements left over after the last field is refused.
enum class ArrayOverflow {
  // "invalid length <whole length>, expected fewer elements in array" (a struct)
  fewer_elements,
  // "invalid length <whole length>, expected <field count> elements in sequence" (an enum's struct
  // variant)
  elements_in_sequence,
};

struct RecordShape {
  // How messages name the record: "struct DashboardButtonPayload".
  std::string_view name;
  std::span<const RecordField> fields;
  ArrayOverflow overflow = ArrayOverflow::fewer_elements;
};

// Called once for every field present in the record, in the order the record gives them.
// The index is the field's position in the shape. An error ends the reading.
using FieldVisitor = std::function<Result<void>(std::size_t index, const Value& value)>;

// Reads a record given as a JSON object (keys in any order, unknown keys skipped, a repeated
// known key refused, a missing required key refused after the object is read) or as a JSON array
// (element i is field i, exactly as many elements as fields). Any other value is refused.
Result<void> read_record(const Value& value, const RecordShape& shape, const FieldVisitor& visit);

// Reads a JSON array element by element with the given reader; anything else is refused with
// "invalid type: <unexpected>, expected a sequence". The first failing element ends the reading.
template <class T>
Result<std::vector<T>> read_list(const Value& value,
                                 const std::function<Result<T>(const Value&)>& read_one) {
  if (!value.is_array()) return std::unexpected(invalid_type(value, "a sequence"));
  std::vector<T> items;
  items.reserve(value.as_array().size());
  for (const Value& element : value.as_array()) {
    auto item = read_one(element);
    if (!item) return std::unexpected(std::move(item.error()));
    items.push_back(std::move(*item));
  }
  return items;
}

// Stores a read value into a field, or passes the error on.
template <class T>
Result<void> assign(T& target, Result<T> read) {
  if (!read) return std::unexpected(std::move(read.error()));
  target = std::move(*read);
  return {};
}

}  // namespace korvi
