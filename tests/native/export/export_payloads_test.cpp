#include <gtest/gtest.h>

#include "src/commands/export/export_payloads.h"

namespace json = framework::json;
namespace ex = korvi::export_video;
using korvi::Value;

namespace {

Value parse(const std::string& text) {
  auto value = json::parse(text);
  EXPECT_TRUE(value) << text;
  return value ? *value : Value();
}

constexpr const char* kSettingsJson =
    R"({"resolution":"854 x 480","maintainOriginalResolution":true,"quality":"Low Quality","fps":"30",)"
    R"("exportAudio":false,"showClipName":false,"showNotes":false,"textPosition":"top"})";

}  // namespace

TEST(ExportPayloads, ClipListSegmentReadsObjectsAndArrays) {
  const ex::ClipListSegment expected{"/v/game.mp4", 3.0, 7.5, "Drive", ""};
  for (
      const char* text :
      {R"({"sourcePath":"/v/game.mp4","clipStartSeconds":3,"clipEndSeconds":7.5,"clipName":"Drive","notes":""})",
       R"({"notes":"","clipName":"Drive","durationSeconds":"ignored","clipEndSeconds":7.5,"clipStartSeconds":3,"sourcePath":"/v/game.mp4"})",
       R"(["/v/game.mp4",3,7.5,"Drive",""])"}) {
    auto clip = ex::deserialize_clip_list_segment(parse(text));
    ASSERT_TRUE(clip) << text << ": " << clip.error();
    EXPECT_EQ(*clip, expected) << text;
  }
}

TEST(ExportPayloads, ReadingErrorsUseTheReaderMessages) {
  struct Case {
    const char* what;
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"clip", R"({"sourcePath":"a","clipStartSeconds":1,"clipEndSeconds":2,"clipName":"n"})",
       "missing field `notes`"},
      {"clip", R"({"sourcePath":"a","sourcePath":"b"})", "duplicate field `sourcePath`"},
      {"clip",
       R"({"sourcePath":"a","clipStartSeconds":"1","clipEndSeconds":2,"clipName":"n","notes":""})",
       "invalid type: string \"1\", expected f64"},
      {"clip", R"(["a",1,2,"n"])",
       "invalid length 4, expected struct ClipListSegment with 5 elements"},
      {"clip", R"(["a",1,2,"n","",6])", "invalid length 6, expected fewer elements in array"},
      {"clip", "null", "invalid type: null, expected struct ClipListSegment"},
      {"clips", R"({"sourcePath":"a"})", "invalid type: map, expected a sequence"},
      {"clips", R"([["a",1,2,"n",""],7])",
       "invalid type: integer `7`, expected struct ClipListSegment"},
      {"settings", "{}", "missing field `resolution`"},
      {"settings",
       R"({"resolution":"1280 x 720","maintainOriginalResolution":false,"quality":"High Quality","fps":"25","exportAudio":true,"showClipName":true,"showNotes":true})",
       "missing field `textPosition`"},
      {"settings",
       R"({"resolution":"1280 x 720","maintainOriginalResolution":false,"quality":"High Quality","fps":25,"exportAudio":true,"showClipName":true,"showNotes":true,"textPosition":"top"})",
       "invalid type: integer `25`, expected a string"},
      {"settings", R"(["1280 x 720",false,"High Quality","25",true,true,1,"top"])",
       "invalid type: integer `1`, expected a boolean"},
      {"settings", "\"1280 x 720\"",
       "invalid type: string \"1280 x 720\", expected struct VideoExportSettings"},
      {"item", R"({"type":"title_card"})",
       "unknown variant `title_card`, expected `clip` or `titleCard`"},
      {"item", R"({"type":3})", "invalid type: integer `3`, expected variant identifier"},
      {"item", R"({"id":"x"})", "missing field `type`"},
      {"item", R"({"type":"titleCard","type":"clip"})", "duplicate field `type`"},
      {"item", R"({"type":"bogus","type":"clip"})",
       "unknown variant `bogus`, expected `clip` or `titleCard`"},
      {"item", "[]", "missing field `type`"},
      {"item", R"(["clip"])",
       "invalid length 0, expected struct variant PresentationTimelineSegment::Clip with 5 "
       "elements"},
      {"item", R"(["titleCard","tc",2,"data:,",4])",
       "invalid length 4, expected 3 elements in sequence"},
      {"item", R"(["clip","a",1,2,"n","",0])", "invalid length 6, expected 5 elements in sequence"},
      {"item", R"({"type":"titleCard","id":"tc","durationSeconds":2})",
       "missing field `imageDataUrl`"},
      {"item", "true",
       "invalid type: boolean `true`, expected internally tagged enum PresentationTimelineSegment"},
      {"timeline", "{}", "invalid type: map, expected a sequence"},
  };
  for (const Case& c : cases) {
    const Value value = parse(c.text);
    std::string error;
    const std::string what = c.what;
    if (what == "clip") error = ex::deserialize_clip_list_segment(value).error();
    if (what == "clips") error = ex::deserialize_clip_list_segment_list(value).error();
    if (what == "settings") error = ex::deserialize_video_export_settings(value).error();
    if (what == "item") error = ex::deserialize_presentation_timeline_segment(value).error();
    if (what == "timeline") error = ex::deserialize_presentation_timeline(value).error();
    EXPECT_EQ(error, c.error) << c.what << " " << c.text;
  }
}

TEST(ExportPayloads, TimelineItemsInBothForms) {
  auto timeline = ex::deserialize_presentation_timeline(parse(
      R"([{"id":"tc-1","durationSeconds":2,"imageDataUrl":"data:image/png;base64,AA==","type":"titleCard"},)"
      R"({"type":"clip","sourcePath":"/v.mp4","clipStartSeconds":1,"clipEndSeconds":2.5,"clipName":"A","notes":"n","extra":1},)"
      R"(["clip","/w.mp4",0,1,"B",""],["titleCard","tc-2",1.5,"data:,"]])"));
  ASSERT_TRUE(timeline) << timeline.error();
  ASSERT_EQ(timeline->size(), 4u);
  EXPECT_EQ(std::get<ex::TitleCardSegment>((*timeline)[0]),
            (ex::TitleCardSegment{"tc-1", 2.0, "data:image/png;base64,AA=="}));
  EXPECT_EQ(std::get<ex::ClipListSegment>((*timeline)[1]),
            (ex::ClipListSegment{"/v.mp4", 1.0, 2.5, "A", "n"}));
  EXPECT_EQ(std::get<ex::ClipListSegment>((*timeline)[2]),
            (ex::ClipListSegment{"/w.mp4", 0.0, 1.0, "B", ""}));
  EXPECT_EQ(std::get<ex::TitleCardSegment>((*timeline)[3]),
            (ex::TitleCardSegment{"tc-2", 1.5, "data:,"}));
  EXPECT_TRUE(ex::deserialize_presentation_timeline(parse("[]"))->empty());
  EXPECT_TRUE(ex::deserialize_clip_list_segment_list(parse("[]"))->empty());
}

TEST(ExportPayloads, SettingsAndTheirDefaults) {
  EXPECT_EQ(ex::default_export_settings(),
            (ex::VideoExportSettings{"1280 x 720", false, "High Quality", "25", true, true, true,
                                     "bottom"}));
  const ex::VideoExportSettings expected{"854 x 480", true,  "Low Quality", "30",
                                         false,       false, false,         "top"};
  EXPECT_EQ(*ex::deserialize_video_export_settings(parse(kSettingsJson)), expected);
  // The page sends its whole record; keys beyond the eight are ignored.
  Value page_record = parse(kSettingsJson);
  for (const char* key :
       {"format", "codec", "bitrate", "includeTitleCards", "outputFolder", "fileNamePattern",
        "watermark", "audioBitrate", "hardwareAcceleration", "lastUsed"}) {
    page_record.set(key, "x");
  }
  EXPECT_EQ(*ex::deserialize_video_export_settings(page_record), expected);
  EXPECT_EQ(*ex::deserialize_video_export_settings(
                parse(R"(["854 x 480",true,"Low Quality","30",false,false,false,"top"])")),
            expected);
  EXPECT_EQ(*ex::deserialize_optional_video_export_settings(Value()), std::nullopt);
  EXPECT_EQ(ex::deserialize_optional_video_export_settings(parse("{}")).error(),
            "missing field `resolution`");
}

TEST(ExportPayloads, ResponseIsCompactJson) {
  EXPECT_EQ(json::write(ex::serialize_export_response({"/x/Game 1.mp4"})),
            R"({"outputPath":"/x/Game 1.mp4"})");
}
