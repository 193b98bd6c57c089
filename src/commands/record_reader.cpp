#include "src/commands/record_reader.h"

#include <limits>

namespace korvi {

std::string describe_unexpected(const Value& value) {
  using Kind = Value::Kind;
  switch (value.kind()) {
    case Kind::null:
      return "null";
    case Kind::boolean:
      return value.as_bool() ? "boolean `true`" : "boolean `false`";
    case Kind::integer:
      return "integer `" + std::to_string(value.as_int()) + "`";
    case Kind::unsigned_integer:
      return "integer `" + std::to_string(value.as_unsigned()) + "`";
    case Kind::floating:
      return "floating point `" + framework::json::format_double_with_point(value.as_double()) +
             "`";
    case Kind::string:
      return "string " + framework::json::write(value);
    case Kind::array:
      return "sequence";
    case Kind::object:
      return "map";
  }
  return "value";
}

std::string invalid_type(const Value& value, std::string_view expected) {
  return "invalid type: " + describe_unexpected(value) + ", expected " + std::string(expected);
}

Result<std::string> read_text(const Value& value) {
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
  return value.as_string();
}

Result<std::string> read_path(const Value& value) {
  auto text = read_text(value);
  if (text && text->find('\0') != std::string::npos)
    return std::unexpected(std::string("a path must not contain the character U+0000"));
  return text;
}

Result<std::optional<std::string>> read_optional_text(const Value& value) {
  if (value.is_null()) return std::optional<std::string>();
  if (!value.is_string()) return std::unexpected(invalid_type(value, "a string"));
  return std::optional<std::string>(value.as_string());
}

Result<std::int64_t> read_integer(const Value& value) {
  if (value.kind() == Value::Kind::integer) return value.as_int();
  if (value.kind() == Value::Kind::unsigned_integer) {
    return std::unexpected("invalid value: integer `" + std::to_string(value.as_unsigned()) +
                           "`, expected i64");
  }
  return std::unexpected(invalid_type(value, "i64"));
}

Result<double> read_real(const Value& value) {
  if (!value.is_number()) return std::unexpected(invalid_type(value, "f64"));
  return value.as_double();
}

Result<bool> read_boolean(const Value& value) {
  if (!value.is_bool()) return std::unexpected(invalid_type(value, "a boolean"));
  return value.as_bool();
}

namespace {

Result<void> read_object_form(const framework::json::Object& members, const RecordShape& shape,
                              const FieldVisitor& visit) {
  std::vector<bool> seen(shape.fields.size(), false);
  for (const auto& member : members) {
    std::size_t index = 0;
    while (index < shape.fields.size() && shape.fields[index].key != member.key) ++index;
    if (index == shape.fields.size()) continue;
    if (seen[index]) return std::unexpected("duplicate field `" + member.key + "`");
    seen[index] = true;
    if (auto read = visit(index, member.value); !read) return read;
  }
  for (std::size_t index = 0; index < shape.fields.size(); ++index) {
    if (!seen[index] && shape.fields[index].required) {
      return std::unexpected("missing field `" + std::string(shape.fields[index].key) + "`");
    }
  }
  return {};
}

Result<void> read_array_form(const framework::json::Array& items, const RecordShape& shape,
                             const FieldVisitor& visit) {
  const std::size_t expected = shape.fields.size();
  for (std::size_t index = 0; index < expected; ++index) {
    if (index >= items.size()) {
      return std::unexpected("invalid length " + std::to_string(items.size()) + ", expected " +
                             std::string(shape.name) + " with " + std::to_string(expected) +
                             " elements");
    }
    if (auto read = visit(index, items[index]); !read) return read;
  }
  if (items.size() > expected) {
    const std::string tail =
        shape.overflow == ArrayOverflow::fewer_elements
            ? ", expected fewer elements in array"
            : ", expected " + std::to_string(expected) + " elements in sequence";
    return std::unexpected("invalid length " + std::to_string(items.size()) + tail);
  }
  return {};
}

}  // namespace

Result<void> read_record(const Value& value, const RecordShape& shape, const FieldVisitor& visit) {
  if (value.is_object()) return read_object_form(value.as_object(), shape, visit);
  if (value.is_array()) return read_array_form(value.as_array(), shape, visit);
  return std::unexpected(invalid_type(value, shape.name));
}

}  // namespace korvi
