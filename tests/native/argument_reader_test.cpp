#include <gtest/gtest.h>

#include "src/argument_reader.h"

using framework::json::Value;
using korvi::ArgumentReader;

namespace {

framework::CommandPayload json_payload(const char* text) { return *framework::json::parse(text); }

}  // namespace

TEST(ArgumentReader, ReadsByKeyWithTheWrappedMessages) {
  const std::string prefix = "invalid args `sourcePath` for command `export_single_clip`: ";
  struct Case {
    const char* payload;
    const char* error;  // nullptr: read
  };
  const Case cases[] = {
      {R"({"sourcePath":"/home/coach/game.mp4","extra":1})", nullptr},
      {R"({})", "command export_single_clip missing required key sourcePath"},
      {R"([1,2])", "command export_single_clip missing required key sourcePath"},
      {R"(null)", "command export_single_clip missing required key sourcePath"},
      {R"({"sourcePath":null})", "invalid type: null, expected a string"},
      {R"({"sourcePath":5})", "invalid type: integer `5`, expected a string"},
      {R"({"sourcePath":["a"]})", "invalid type: sequence, expected a string"},
  };
  for (const Case& c : cases) {
    auto payload = json_payload(c.payload);
    ArgumentReader args("export_single_clip", payload);
    auto read = args.text("sourcePath");
    if (c.error) {
      ASSERT_FALSE(read) << c.payload;
      EXPECT_EQ(read.error(), prefix + c.error) << c.payload;
    } else {
      EXPECT_EQ(*read, "/home/coach/game.mp4");
    }
  }
}

TEST(ArgumentReader, OptionalAndNumbers) {
  auto payload = json_payload(R"({"clipName":null,"clipStartSeconds":5,"clipEndSeconds":"5","settings":{}})");
  ArgumentReader args("export_single_clip", payload);
  EXPECT_FALSE(args.optional_text("clipName")->has_value());
  EXPECT_FALSE(args.optional_text("notes")->has_value());
  EXPECT_EQ(*args.number("clipStartSeconds"), 5.0);
  EXPECT_EQ(args.number("clipEndSeconds").error(),
            "invalid args `clipEndSeconds` for command `export_single_clip`: invalid type: string \"5\", expected f64");
  EXPECT_EQ(args.optional_text("settings").error(),
            "invalid args `settings` for command `export_single_clip`: invalid type: map, expected a string");
}

TEST(ArgumentReader, RefusesABytesPayload) {
  framework::CommandPayload bytes = std::vector<std::uint8_t>{1, 2, 3};
  ArgumentReader args("delete_project_transaction", bytes);
  EXPECT_EQ(args.text("projectId").error(),
            "invalid args `projectId` for command `delete_project_transaction`: command delete_project_transaction "
            "expected a value for key projectId but the IPC call used a bytes payload");
}
