#pragma once

#include <cstdint>
#include <expected>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace framework::json {

class Value;

using Array = std::vector<Value>;

struct Member;
// Members keep the order of the text and every repeated key, so record readers can refuse repeats.
using Object = std::vector<Member>;

struct Null {
  bool operator==(const Null&) const = default;
};

// One JSON value. Numbers keep how they were written: an integer literal that fits 64 bits
// stays an integer (signed, or unsigned above the signed range); anything with a fraction or an
// exponent, or too large for 64 bits, is a floating-point number.
class Value {
 public:
  enum class Kind { null, boolean, integer, unsigned_integer, floating, string, array, object };

  Value() : data_(Null{}) {}
  Value(std::nullptr_t) : data_(Null{}) {}
  Value(bool b) : data_(b) {}
  Value(int i) : data_(static_cast<std::int64_t>(i)) {}
  Value(long i) : data_(static_cast<std::int64_t>(i)) {}
  Value(long long i) : data_(static_cast<std::int64_t>(i)) {}
  Value(unsigned u) : data_(static_cast<std::int64_t>(u)) {}
  Value(unsigned long u) { set_unsigned(u); }
  Value(unsigned long long u) { set_unsigned(u); }
  Value(double d) : data_(d) {}
  Value(const char* s) : data_(std::string(s)) {}
  Value(std::string_view s) : data_(std::string(s)) {}
  Value(std::string s) : data_(std::move(s)) {}
  Value(Array a) : data_(std::move(a)) {}
  Value(Object o) : data_(std::move(o)) {}

  static Value object(std::initializer_list<Member> members);
  static Value array(std::initializer_list<Value> items) { return Value(Array(items)); }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::null; }
  bool is_bool() const { return kind() == Kind::boolean; }
  bool is_number() const {
    return kind() == Kind::integer || kind() == Kind::unsigned_integer || kind() == Kind::floating;
  }
  bool is_integer_literal() const {
    return kind() == Kind::integer || kind() == Kind::unsigned_integer;
  }
  bool is_string() const { return kind() == Kind::string; }
  bool is_array() const { return kind() == Kind::array; }
  bool is_object() const { return kind() == Kind::object; }

  bool as_bool() const { return std::get<bool>(data_); }
  std::int64_t as_int() const { return std::get<std::int64_t>(data_); }
  std::uint64_t as_unsigned() const { return std::get<std::uint64_t>(data_); }
  // Any number as a double (integers converted).
  double as_double() const;
  const std::string& as_string() const { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  Array& as_array() { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }
  Object& as_object() { return std::get<Object>(data_); }

  // The first member with this key, or nullptr (also when this is not an object).
  const Value* find(std::string_view key) const;
  // Sets the member (replacing the first of that key, or appending). Turns null into an object.
  Value& set(std::string_view key, Value value);

  bool operator==(const Value& other) const = default;

 private:
  void set_unsigned(unsigned long long u);
  std::variant<Null, bool, std::int64_t, std::uint64_t, double, std::string, Array, Object> data_;
};

struct Member {
  std::string key;
  Value value;
  bool operator==(const Member&) const = default;
};

struct ParseOptions {
  // Deeper nesting is refused rather than risking the stack on hostile input.
  std::size_t max_depth = 256;
};

// Strict RFC 8259 reader: one value, optional surrounding whitespace, nothing else. The error
// names what was wrong and where ("expected value at line 1 column 7").
std::expected<Value, std::string> parse(std::string_view text, ParseOptions options = {});

// Compact writer: no whitespace, object members in their order. Non-finite numbers become null.
std::string write(const Value& value);
// Two-space indented writer for files that people read.
std::string write_pretty(const Value& value);

// A double in the shortest text that reads back to it, without exponent, always with a decimal
// point ("12.0", "0.1"). This is how messages show floating-point values.
std::string format_double_with_point(double value);

}  // namespace framework::json
