#include <gtest/gtest.h>

#include "framework/json/json_value.h"

namespace json = framework::json;
using json::Value;

TEST(JsonParse, KeepsHowNumbersWereWritten) {
  struct Case {
    const char* text;
    Value::Kind kind;
  };
  const Case cases[] = {
      {"12", Value::Kind::integer},
      {"-0", Value::Kind::integer},
      {"12.0", Value::Kind::floating},
      {"1e3", Value::Kind::floating},
      {"-9223372036854775808", Value::Kind::integer},
      {"9223372036854775807", Value::Kind::integer},
      {"9223372036854775808", Value::Kind::unsigned_integer},
      {"18446744073709551615", Value::Kind::unsigned_integer},
      {"18446744073709551616", Value::Kind::floating},
      {"-9223372036854775809", Value::Kind::floating},
  };
  for (const Case& c : cases) {
    auto value = json::parse(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(value->kind(), c.kind) << c.text;
  }
}

TEST(JsonParse, KeepsRepeatedKeysAndOrder) {
  auto value = json::parse(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(value);
  const auto& members = value->as_object();
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].key, "b");
  EXPECT_EQ(members[2].key, "b");
  EXPECT_EQ(members[2].value.as_int(), 3);
  EXPECT_EQ(value->find("b")->as_int(), 1);
}

TEST(JsonParse, RefusesWhatIsNotStrictJson) {
  const char* bad[] = {"",       "{",         "[1,]",     "{\"a\":1,}", "01",    "1.",  ".5",
                       "+1",     "nul",       "'a'",      "{a:1}",      "[1] 2", "\"\\x\"",
                       "\"\x01\"", "\"\xff\"", "\"\\ud800\"", "NaN", "1e999"};
  for (const char* text : bad) EXPECT_FALSE(json::parse(text).has_value()) << text;
}

TEST(JsonParse, RefusesDeepNestingWithoutCrashing) {
  std::string deep(100000, '[');
  auto value = json::parse(deep);
  ASSERT_FALSE(value);
  EXPECT_NE(value.error().find("recursion limit"), std::string::npos);
}

TEST(JsonParse, DecodesEscapesAndUnicode) {
  auto value = json::parse(R"("a\"b\\c\/\n\u00e9\ud83d\ude00")");
  ASSERT_TRUE(value);
  EXPECT_EQ(value->as_string(), "a\"b\\c/\n\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(JsonParse, ErrorNamesThePlace) {
  auto value = json::parse("{\"a\":\n  x}");
  ASSERT_FALSE(value);
  EXPECT_EQ(value.error(), "expected value at line 2 column 3");
}

TEST(JsonWrite, CompactAndRoundTrips) {
  const char* texts[] = {R"({"name":"Korvi","version":"0.4.2"})", R"([1,-2,2.5,true,null,"x\"y"])",
                         R"({"a":{"b":[]},"c":{}})"};
  for (const char* text : texts) {
    auto value = json::parse(text);
    ASSERT_TRUE(value);
    EXPECT_EQ(json::write(*value), text);
  }
  EXPECT_EQ(json::write(Value(2.0)), "2.0");
  EXPECT_EQ(json::write(Value(std::string("\x01"))), "\"\\u0001\"");
}

TEST(JsonWrite, PrettyIndentsByTwo) {
  Value value = Value::object({{"a", 1}, {"b", Value::array({true})}});
  EXPECT_EQ(json::write_pretty(value), "{\n  \"a\": 1,\n  \"b\": [\n    true\n  ]\n}");
}

TEST(JsonFormat, DoubleWithPoint) {
  EXPECT_EQ(json::format_double_with_point(12.0), "12.0");
  EXPECT_EQ(json::format_double_with_point(1.5), "1.5");
  EXPECT_EQ(json::format_double_with_point(0.1), "0.1");
  EXPECT_EQ(json::format_double_with_point(1e20), "100000000000000000000.0");
}
