#include "framework/json/json_value.h"

#include <limits>

namespace framework::json {

Value Value::object(std::initializer_list<Member> members) { return Value(Object(members)); }

void Value::set_unsigned(unsigned long long u) {
  if (u <= static_cast<unsigned long long>(std::numeric_limits<std::int64_t>::max())) {
    data_ = static_cast<std::int64_t>(u);
  } else {
    data_ = static_cast<std::uint64_t>(u);
  }
}

double Value::as_double() const {
  switch (kind()) {
    case Kind::integer:
      return static_cast<double>(as_int());
    case Kind::unsigned_integer:
      return static_cast<double>(as_unsigned());
    default:
      return std::get<double>(data_);
  }
}

const Value* Value::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  for (const Member& member : as_object()) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

Value& Value::set(std::string_view key, Value value) {
  if (is_null()) data_ = Object{};
  Object& members = as_object();
  for (Member& member : members) {
    if (member.key == key) {
      member.value = std::move(value);
      return member.value;
    }
  }
  members.push_back(Member{std::string(key), std::move(value)});
  return members.back().value;
}

}  // namespace framework::json
