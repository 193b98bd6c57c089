#include <gtest/gtest.h>

#include "src/commands/record_reader.h"

using korvi::Value;
namespace json = framework::json;

namespace {

Value parse(const char* text) { return *json::parse(text); }

constexpr korvi::RecordField kFields[] = {{"id", true}, {"count", true}, {"note", false}};
constexpr korvi::RecordShape kShape{"struct Sample", kFields};

struct Sample {
  std::string id;
  std::int64_t count = 0;
  std::optional<std::string> note;
};

korvi::Result<Sample> read_sample(const Value& value) {
  Sample sample;
  auto read = korvi::read_record(value, kShape, [&](std::size_t index, const Value& field) -> korvi::Result<void> {
    switch (index) {
      case 0: return korvi::assign(sample.id, korvi::read_text(field));
      case 1: return korvi::assign(sample.count, korvi::read_integer(field));
      default: return korvi::assign(sample.note, korvi::read_optional_text(field));
    }
  });
  if (!read) return std::unexpected(read.error());
  return sample;
}

}  // namespace

TEST(RecordReader, DescribesUnexpectedValues) {
  struct Case {
    const char* text;
    const char* description;
  };
  const Case cases[] = {{"null", "null"},
                        {"true", "boolean `true`"},
                        {"5", "integer `5`"},
                        {"1.5", "floating point `1.5`"},
                        {"12.0", "floating point `12.0`"},
                        {"\"abc\"", "string \"abc\""},
                        {"[]", "sequence"},
                        {"{}", "map"}};
  for (const Case& c : cases) EXPECT_EQ(korvi::describe_unexpected(parse(c.text)), c.description) << c.text;
}

TEST(RecordReader, FieldTypes) {
  EXPECT_EQ(korvi::read_integer(parse("12.0")).error(), "invalid type: floating point `12.0`, expected i64");
  EXPECT_EQ(korvi::read_integer(parse("9223372036854775808")).error(),
            "invalid value: integer `9223372036854775808`, expected i64");
  EXPECT_EQ(*korvi::read_integer(parse("-9223372036854775808")), INT64_MIN);
  EXPECT_EQ(*korvi::read_real(parse("1")), 1.0);
  EXPECT_EQ(korvi::read_real(parse("\"1\"")).error(), "invalid type: string \"1\", expected f64");
  EXPECT_EQ(korvi::read_boolean(parse("1")).error(), "invalid type: integer `1`, expected a boolean");
  EXPECT_EQ(korvi::read_text(parse("5")).error(), "invalid type: integer `5`, expected a string");
  EXPECT_FALSE(korvi::read_optional_text(parse("null"))->has_value());
  EXPECT_EQ(**korvi::read_optional_text(parse("\"\"")), "");
}

TEST(RecordReader, ObjectAndArrayForms) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: read
  };
  const Case cases[] = {
      {R"({"count":2,"id":"a","extra":[1,{"x":2}]})", nullptr},
      {R"({"id":"a","count":2,"note":null})", nullptr},
      {R"({"id":"a"})", "missing field `count`"},
      {R"({"id":"a","id":"b","count":1})", "duplicate field `id`"},
      {R"({"id":5,"id":"b"})", "invalid type: integer `5`, expected a string"},
      {R"(["a",2,null])", nullptr},
      {R"(["a",2])", "invalid length 2, expected struct Sample with 3 elements"},
      {R"(["a",2,null,4])", "invalid length 4, expected fewer elements in array"},
      {R"(["a",2.5])", "invalid type: floating point `2.5`, expected i64"},
      {"null", "invalid type: null, expected struct Sample"},
      {"\"x\"", "invalid type: string \"x\", expected struct Sample"},
  };
  for (const Case& c : cases) {
    auto sample = read_sample(parse(c.text));
    if (c.error) {
      ASSERT_FALSE(sample) << c.text;
      EXPECT_EQ(sample.error(), c.error) << c.text;
    } else {
      ASSERT_TRUE(sample) << c.text << ": " << sample.error();
      EXPECT_EQ(sample->id, "a");
      EXPECT_EQ(sample->count, 2);
    }
  }
}

TEST(RecordReader, Lists) {
  std::function<korvi::Result<Sample>(const Value&)> one = read_sample;
  EXPECT_EQ(korvi::read_list(parse("null"), one).error(), "invalid type: null, expected a sequence");
  EXPECT_EQ(korvi::read_list(parse("{}"), one).error(), "invalid type: map, expected a sequence");
  EXPECT_TRUE(korvi::read_list(parse("[]"), one)->empty());
  EXPECT_EQ(korvi::read_list(parse(R"([["a",1,null],{"id":"b"}])"), one).error(), "missing field `count`");
}
