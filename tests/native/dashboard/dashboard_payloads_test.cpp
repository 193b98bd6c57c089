#include "src/commands/dashboard/dashboard_payloads.h"

#include <gtest/gtest.h>

#include "tests/native/dashboard/dashboard_fixture.h"
#include "tests/native/support/temp_folder.h"
#include "tests/native/support/test_app_handle.h"

namespace dash = korvi::dashboard;
namespace json = framework::json;
using json::Value;
using korvi::testing::as_array;
using korvi::testing::button_object;
using korvi::testing::section_object;
using korvi::testing::with;
using korvi::testing::without;

namespace {

Value parse(const char* text) {
  return *json::parse(text);
}

std::string error_of(const Value& button) {
  auto read = dash::read_dashboard_button_payload(button);
  return read ? "read" : read.error();
}

}  // namespace

TEST(DashboardPayloads, ObjectFormFillsEveryField) {
  // Keys outside the table, such as the pages' own `type`, are skipped with whatever they hold.
  Value button =
      with(with(button_object("b1", "Shot", "K", "b0"), "type", parse(R"({"nested":[1,2]})")),
           "templateId", 5);
  button = with(button, "hotkey", "K");  // moved to the end: key order does not matter
  auto read = dash::read_dashboard_button_payload(button);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->id, "b1");
  EXPECT_EQ(read->section_id, "s1");
  EXPECT_EQ(read->parent_button_id, "b0");
  EXPECT_EQ(read->button_type, "category");
  EXPECT_EQ(read->hotkey, "K");
  EXPECT_FALSE(read->image_path);
  EXPECT_EQ(read->pre_roll, 3.0);
  EXPECT_EQ(read->post_roll, 4.5);
  EXPECT_EQ(read->opacity, 0.75);
  EXPECT_EQ(read->font_size, 14);
  EXPECT_TRUE(read->show_hotkey);
  EXPECT_TRUE(read->is_inactive);
  EXPECT_TRUE(read->lock_position);
  EXPECT_FALSE(read->lock_resize);
  EXPECT_EQ(read->created_at, "2026-01-01T00:00:00.000Z");

  auto section = dash::read_dashboard_section_payload(section_object("s1"));
  ASSERT_TRUE(section) << section.error();
  EXPECT_EQ(section->opacity, 1.0);
  EXPECT_EQ(section->border_radius, 12);
  EXPECT_TRUE(section->is_collapsed);
}

TEST(DashboardPayloads, FieldTypesAgainstEveryJsonKind) {
  struct Case {
    const char* key;
    const char* json;
    const char* error;  // nullptr: read
  };
  const Case cases[] = {
      {"name", R"("")", nullptr},
      {"name", "null", "invalid type: null, expected a string"},
      {"name", "5", "invalid type: integer `5`, expected a string"},
      {"name", "1.5", "invalid type: floating point `1.5`, expected a string"},
      {"name", "true", "invalid type: boolean `true`, expected a string"},
      {"name", "[]", "invalid type: sequence, expected a string"},
      {"name", "{}", "invalid type: map, expected a string"},
      {"hotkey", "null", nullptr},
      {"sectionId", R"("")", nullptr},
      {"hotkey", "false", "invalid type: boolean `false`, expected a string"},
      {"x", "12", nullptr},
      {"x", "-9223372036854775808", nullptr},
      {"x", "12.0", "invalid type: floating point `12.0`, expected i64"},
      {"x", "1e2", "invalid type: floating point `100.0`, expected i64"},
      {"x", "9223372036854775808", "invalid value: integer `9223372036854775808`, expected i64"},
      {"x", R"("12")", "invalid type: string \"12\", expected i64"},
      {"x", "null", "invalid type: null, expected i64"},
      {"opacity", "1", nullptr},
      {"opacity", "0.5", nullptr},
      {"opacity", R"("1")", "invalid type: string \"1\", expected f64"},
      {"opacity", "null", "invalid type: null, expected f64"},
      {"showHotkey", "false", nullptr},
      {"showHotkey", "1", "invalid type: integer `1`, expected a boolean"},
      {"showHotkey", "null", "invalid type: null, expected a boolean"},
  };
  for (const Case& c : cases) {
    const std::string got = error_of(with(button_object("b1"), c.key, parse(c.json)));
    EXPECT_EQ(got, c.error ? c.error : "read") << c.key << " = " << c.json;
  }
  auto read = dash::read_dashboard_button_payload(with(button_object("b1"), "sectionId", ""));
  EXPECT_EQ(read->section_id, std::optional<std::string>(""));
}

TEST(DashboardPayloads, MissingAndRepeatedKeys) {
  Value sparse = button_object("b1");
  for (const char* key : {"hotkey", "imagePath", "actionTargetId", "actionStateKey",
                          "actionStateValue", "visibilitySourceId", "visibilityStateKey",
                          "visibilityStateValue", "sectionId", "parentButtonId"}) {
    sparse = without(sparse, key);
  }
  auto read = dash::read_dashboard_button_payload(sparse);
  ASSERT_TRUE(read) << read.error();
  EXPECT_FALSE(read->hotkey || read->image_path || read->section_id ||
               read->visibility_state_value);

  EXPECT_EQ(error_of(without(sparse, "shape")), "missing field `shape`");
  EXPECT_EQ(error_of(with(without(button_object("b1"), "buttonType"), "type", "category")),
            "missing field `buttonType`");
  Value repeated = button_object("b1");
  repeated.as_object().push_back({"id", "b2"});
  EXPECT_EQ(error_of(repeated), "duplicate field `id`");
  EXPECT_EQ(
      dash::read_dashboard_section_payload(without(section_object("s1"), "createdAt")).error(),
      "missing field `createdAt`");
}

TEST(DashboardPayloads, ArrayFormAndOtherShapes) {
  Value positional = as_array(button_object("b1", "Shot", "K"));
  ASSERT_EQ(positional.as_array().size(), 42u);
  auto read = dash::read_dashboard_button_payload(positional);
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->hotkey, "K");
  EXPECT_EQ(read->created_at, "2026-01-01T00:00:00.000Z");

  Value short_form = positional;
  short_form.as_array().pop_back();
  EXPECT_EQ(error_of(short_form),
            "invalid length 41, expected struct DashboardButtonPayload with 42 elements");
  Value long_form = positional;
  long_form.as_array().push_back(nullptr);
  EXPECT_EQ(error_of(long_form), "invalid length 43, expected fewer elements in array");

  Value section = as_array(section_object("s1"));
  EXPECT_TRUE(dash::read_dashboard_section_payload(section));
  section.as_array().pop_back();
  EXPECT_EQ(dash::read_dashboard_section_payload(section).error(),
            "invalid length 14, expected struct DashboardSectionPayload with 15 elements");

  EXPECT_EQ(error_of(Value("b1")),
            "invalid type: string \"b1\", expected struct DashboardButtonPayload");
  EXPECT_EQ(dash::read_dashboard_section_payload(Value(nullptr)).error(),
            "invalid type: null, expected struct DashboardSectionPayload");

  EXPECT_TRUE(dash::read_dashboard_buttons(parse("[]"))->empty());
  EXPECT_EQ(dash::read_dashboard_buttons(parse("null")).error(),
            "invalid type: null, expected a sequence");
  auto listed = dash::read_dashboard_buttons(Value::array({button_object("b1"), positional}));
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->size(), 2u);
  EXPECT_EQ(dash::read_dashboard_buttons(
                Value::array({button_object("b1"), without(button_object("b2"), "x")}))
                .error(),
            "missing field `x`");
}

TEST(DashboardPayloads, CommandReportsTheFirstArgumentThatFails) {
  korvi::testing::TempFolder base;
  korvi::testing::ScopedEnvironment data_home("XDG_DATA_HOME", base.path().string());
  korvi::testing::TestAppHandle app;
  const Value good = Value::object({{"templateId", "w1"},
                                    {"buttons", Value::array({button_object("b1")})},
                                    {"sections", Value::array({section_object("s1")})},
                                    {"updatedAt", "t1"}});
  struct Case {
    Value payload;
    const char* error;
  };
  const Case cases[] = {
      {without(good, "templateId"),
       "invalid args `templateId` for command `replace_dashboard_buttons_transaction`: command "
       "replace_dashboard_buttons_transaction missing required key templateId"},
      {with(without(good, "updatedAt"), "buttons",
            Value::array({without(button_object("b1"), "shape")})),
       "invalid args `buttons` for command `replace_dashboard_buttons_transaction`: missing field "
       "`shape`"},
      {with(good, "buttons", nullptr),
       "invalid args `buttons` for command `replace_dashboard_buttons_transaction`: invalid type: "
       "null, expected a "
       "sequence"},
      {with(good, "sections", Value::array({with(section_object("s1"), "x", 1.5)})),
       "invalid args `sections` for command `replace_dashboard_buttons_transaction`: invalid type: "
       "floating point "
       "`1.5`, expected i64"},
      {without(good, "updatedAt"),
       "invalid args `updatedAt` for command `replace_dashboard_buttons_transaction`: command "
       "replace_dashboard_buttons_transaction missing required key updatedAt"},
  };
  for (const Case& c : cases) {
    auto outcome =
        korvi::testing::call_command(app, "replace_dashboard_buttons_transaction", c.payload);
    ASSERT_TRUE(outcome);
    EXPECT_FALSE(outcome->ok);
    EXPECT_EQ(outcome->value, Value(c.error));
  }
  // Refused before the database is looked for.
  EXPECT_FALSE(std::filesystem::exists(base.path() / "com.quenlow.korvi"));
}
