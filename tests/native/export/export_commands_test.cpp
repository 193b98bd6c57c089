#include <gtest/gtest.h>

#include "tests/native/export/export_test_support.h"
#include "tests/native/support/test_app_handle.h"

namespace json = framework::json;
namespace fs = std::filesystem;
using framework::json::Value;
using korvi::testing::call_command;
using namespace korvi::export_testing;

namespace {

Value parse(const std::string& text) {
  return *json::parse(text);
}

std::string rejection(korvi::testing::TestAppHandle& app, const std::string& name,
                      const std::string& arguments) {
  auto outcome = call_command(app, name, parse(arguments));
  EXPECT_TRUE(outcome) << name;
  if (!outcome) return "";
  EXPECT_FALSE(outcome->ok) << json::write(outcome->value);
  return outcome->value.is_string() ? outcome->value.as_string() : json::write(outcome->value);
}

}  // namespace

TEST(ExportCommands, ArgumentsAreReadInOrderBeforeAnyWork) {
  korvi::testing::TestAppHandle app;
  ScratchFolder scratch;
  ScopedVariable tmpdir("TMPDIR", scratch.path().string());
  struct Case {
    const char* command;
    const char* arguments;
    const char* error;
  };
  const Case cases[] = {
      {"export_single_clip",
       R"({"outputDir":"/o","outputName":"n","clipStartSeconds":0,"clipEndSeconds":1})",
       "invalid args `sourcePath` for command `export_single_clip`: command export_single_clip "
       "missing required key sourcePath"},
      {"export_single_clip", R"({"sourcePath":5})",
       "invalid args `sourcePath` for command `export_single_clip`: invalid type: integer `5`, "
       "expected a string"},
      {"export_single_clip",
       R"({"sourcePath":"/v.mp4","outputDir":"/o","outputName":"n","clipStartSeconds":"5","clipEndSeconds":1})",
       "invalid args `clipStartSeconds` for command `export_single_clip`: invalid type: string "
       "\"5\", expected f64"},
      {"export_single_clip",
       R"({"sourcePath":"/v.mp4","outputDir":"/o","outputName":"n","clipStartSeconds":0,"clipEndSeconds":1,"notes":3})",
       "invalid args `notes` for command `export_single_clip`: invalid type: integer `3`, expected "
       "a string"},
      {"export_single_clip",
       R"({"sourcePath":"/v.mp4","outputDir":"/o","outputName":"n","clipStartSeconds":0,"clipEndSeconds":1,"settings":{}})",
       "invalid args `settings` for command `export_single_clip`: missing field `resolution`"},
      {"export_selected_list", R"({"outputDir":"/o","outputName":"n","clips":{}})",
       "invalid args `clips` for command `export_selected_list`: invalid type: map, expected a "
       "sequence"},
      {"export_selected_list", R"({"outputName":"n","clips":[]})",
       "invalid args `outputDir` for command `export_selected_list`: command export_selected_list "
       "missing required key outputDir"},
      {"export_presentation_timeline",
       R"({"outputDir":"/o","outputName":"n","timeline":[{"type":"title_card"}]})",
       "invalid args `timeline` for command `export_presentation_timeline`: unknown variant "
       "`title_card`, expected `clip` or `titleCard`"},
      {"export_presentation_timeline",
       R"({"outputDir":"/o","outputName":"n","timeline":[],"settings":{"resolution":"x"}})",
       "invalid args `settings` for command `export_presentation_timeline`: missing field "
       "`maintainOriginalResolution`"},
      {"export_selected_list", R"({"outputDir":"/o","outputName":"n","clips":[]})",
       "Selected list has no clips to export."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rejection(app, c.command, c.arguments), c.error) << c.arguments;
  EXPECT_TRUE(folder_entries(scratch.path()).empty());
}

TEST(ExportCommands, AbsentOrNullOptionalArgumentsUseTheDefaults) {
  korvi::testing::TestAppHandle app;
  ScratchFolder scratch;
  fs::create_directory(scratch / "tmp");
  ScopedVariable tmpdir("TMPDIR", (scratch / "tmp").string());
  make_clip(scratch / "game.mp4", {1});
  Value arguments = Value::object({{"sourcePath", (scratch / "game.mp4").string()},
                                   {"outputDir", scratch.path().string()},
                                   {"outputName", "Clip 1"},
                                   {"clipStartSeconds", 0},
                                   {"clipEndSeconds", 0.5},
                                   {"clipName", nullptr},
                                   {"settings", nullptr}});
  auto outcome = call_command(app, "export_single_clip", arguments);
  ASSERT_TRUE(outcome);
  ASSERT_TRUE(outcome->ok) << json::write(outcome->value);
  const std::string output = (scratch / "Clip 1.mp4").string();
  EXPECT_EQ(json::write(outcome->value), json::write(Value::object({{"outputPath", output}})));
  auto video = stream_of(output, "video");
  ASSERT_TRUE(video);
  EXPECT_EQ(video->width, 1280);
  EXPECT_EQ(video->height, 720);
  EXPECT_TRUE(folder_entries(scratch / "tmp").empty());
}
