#include <gtest/gtest.h>

#include <cmath>

#include "src/commands/export/export_flows.h"
#include "src/commands/export/png_file.h"
#include "tests/native/export/export_test_support.h"

namespace ex = korvi::export_video;
namespace fs = std::filesystem;
using namespace korvi::export_testing;

namespace {

constexpr double kAacFrame = 1024.0 / 48000.0;

ex::VideoExportSettings small_settings() {
  ex::VideoExportSettings settings = ex::default_export_settings();
  settings.resolution = "640 x 360";
  return settings;
}

// Every export runs with its own temporary folder, so that leftovers can be seen.
class ExportFlows : public ::testing::Test {
 protected:
  ExportFlows() {
    fs::create_directories(tmp_);
    fs::create_directories(out_);
  }

  void make_source(const std::string& name, const SourceClip& clip = {}) {
    make_clip(scratch_ / name, clip);
  }
  std::string source(const std::string& name) const { return (scratch_ / name).string(); }
  std::string out() const { return out_.string(); }

  void expect_no_temp_folder() const {
    EXPECT_EQ(folder_entries(tmp_), std::vector<std::string>{});
  }
  void expect_output_files(const std::vector<std::string>& names) const {
    EXPECT_EQ(folder_entries(out_), names);
  }

  ScratchFolder scratch_;
  fs::path tmp_ = scratch_ / "tmp";
  fs::path out_ = scratch_ / "out";
  ScopedVariable tmpdir_{"TMPDIR", tmp_.string()};
};

ex::ClipListSegment clip_of(const std::string& path, double start, double end,
                            std::string name = "", std::string notes = "") {
  return ex::ClipListSegment{path, start, end, std::move(name), std::move(notes)};
}

std::string png_data_url(std::uint32_t width, std::uint32_t height, const fs::path& scratch_file) {
  ex::RgbaImage image{width, height,
                      std::vector<std::uint8_t>(std::size_t{width} * height * 4, 200)};
  EXPECT_TRUE(ex::write_rgba_png(scratch_file, image));
  return "data:image/png;base64," + base64(read_bytes(scratch_file));
}

// The colour of one pixel of the frame shown at the given time.
std::array<int, 3> frame_pixel(const fs::path& video, double at_seconds, int x, int y) {
  auto frame =
      run("ffmpeg", {"-v", "error", "-ss", std::to_string(at_seconds), "-i", video.string(),
                     "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
  const auto width = stream_of(video, "video")->width;
  const std::size_t offset = (static_cast<std::size_t>(y) * width + x) * 3;
  if (frame.standard_output.size() < offset + 3) return {-1, -1, -1};
  const auto* bytes = reinterpret_cast<const unsigned char*>(frame.standard_output.data());
  return {bytes[offset], bytes[offset + 1], bytes[offset + 2]};
}

}  // namespace

TEST_F(ExportFlows, SingleClipWithAndWithoutOverlay) {
  make_source("game.mp4");
  auto with_band = ex::export_single_clip({source("game.mp4"), out(), "Game 1", 0.5, 1.5,
                                           "Fast break", "Good spacing", small_settings()});
  ASSERT_TRUE(with_band) << with_band.error();
  EXPECT_EQ(with_band->output_path, out() + "/Game 1.mp4");

  ex::VideoExportSettings no_texts = small_settings();
  no_texts.show_clip_name = false;
  no_texts.show_notes = false;
  // A candidate that fails its probe is passed over.
  ScopedVariable ffmpeg_path("FFMPEG_PATH", "/bin/false");
  auto plain = ex::export_single_clip(
      {source("game.mp4"), out() + "/", "Plain", 0.5, 1.5, "Fast break", "", no_texts});
  ASSERT_TRUE(plain) << plain.error();
  EXPECT_EQ(plain->output_path, out() + "/Plain.mp4");

  for (const fs::path& file : {out_ / "Game 1.mp4", out_ / "Plain.mp4"}) {
    auto video = stream_of(file, "video");
    auto audio = stream_of(file, "audio");
    ASSERT_TRUE(video && audio) << file;
    EXPECT_EQ(video->width, 640);
    EXPECT_EQ(video->height, 360);
    EXPECT_NEAR(video->duration, 1.0, 0.05);
  }
  // The band's accent bar sits at the bottom-left corner; without a band that corner is padding.
  const auto banded = frame_pixel(out_ / "Game 1.mp4", 0.5, 2, 350);
  EXPECT_NEAR(banded[0], 251, 24);
  EXPECT_NEAR(banded[1], 191, 24);
  EXPECT_NEAR(banded[2], 36, 24);
  const auto padded = frame_pixel(out_ / "Plain.mp4", 0.5, 2, 350);
  EXPECT_LT(padded[0] + padded[1] + padded[2], 30);

  expect_no_temp_folder();
  expect_output_files({"Game 1.mp4", "Plain.mp4"});
}

TEST_F(ExportFlows, SingleClipChecksComeFirstAndLeaveNothing) {
  make_source("game.mp4");
  fs::create_directory(scratch_ / "folder.mp4");
  const std::string game = source("game.mp4");
  const std::string video_folder = scratch_.path().string();
  struct Case {
    std::string source, dir, name;
    double start, end;
    std::string error;
  };
  const Case cases[] = {
      {"   ", "", "x", 0, 1, "Source video path is missing."},
      {game, " \t", "x", 0, 1, "Export folder is missing."},
      {game, out(), "x", 5, 5, "Clip boundaries are invalid."},
      {game, out(), "x", -0.5, 2, "Clip boundaries are invalid."},
      // Regression: a length written as 0.000 gave an empty file reported as a success.
      {game, out(), "x", 1, 1.0004, "Clip boundaries are invalid."},
      // Regression: anything but an existing file reached FFmpeg, which reads such names as
      // protocols.
      {source("missing.mp4"), out(), "x", 0, 1,
       "Source video file was not found: " + source("missing.mp4")},
      {"concat:" + game + "|" + game, out(), "x", 0, 1,
       "Source video file was not found: concat:" + game + "|" + game},
      {source("folder.mp4"), out(), "x", 0, 1,
       "Source video file was not found: " + source("folder.mp4")},
      // Regression: FFmpeg only refuses an output spelled like its input, so these replaced the
      // video.
      {game, video_folder + "/.", "game", 0, 1,
       "The export file would replace its source video: " + video_folder + "/./game.mp4"},
      {game, video_folder + "/../" + scratch_.path().filename().string(), "game.mp4", 0, 1,
       "The export file would replace its source video: " + video_folder + "/../" +
           scratch_.path().filename().string() + "/game.mp4"},
  };
  const std::string before = read_bytes(game);
  for (const Case& c : cases) {
    auto result = ex::export_single_clip(
        {c.source, c.dir, c.name, c.start, c.end, std::nullopt, std::nullopt, std::nullopt});
    ASSERT_FALSE(result) << c.error;
    EXPECT_EQ(result.error(), c.error);
    expect_no_temp_folder();
  }
  EXPECT_EQ(read_bytes(game), before);
  expect_output_files({});

  fs::create_symlink(game, scratch_ / "link.mp4");
  auto through_link = ex::export_single_clip(
      {game, video_folder, "link", 0, 1, std::nullopt, std::nullopt, std::nullopt});
  ASSERT_FALSE(through_link);
  EXPECT_EQ(read_bytes(game), before);
}

TEST_F(ExportFlows, NoWorkingFfmpegIsReportedBeforeAnyFolder) {
  make_source("game.mp4");
  fs::create_directory(scratch_ / "empty");
  ScopedVariable path("PATH", (scratch_ / "empty").string());
  ScopedVariable ffmpeg_path("FFMPEG_PATH", "/bin/false");
  const std::string not_found =
      "FFmpeg was not found. Install ffmpeg or set FFMPEG_PATH to the ffmpeg binary.";
  EXPECT_EQ(ex::export_single_clip(
                {source("game.mp4"), out(), "x", 0, 1, std::nullopt, std::nullopt, std::nullopt})
                .error(),
            not_found);
  EXPECT_EQ(ex::export_selected_list(out(), "x", {clip_of("", 0, 1)}, std::nullopt).error(),
            not_found);
  EXPECT_EQ(ex::export_selected_list(out(), "x", {}, std::nullopt).error(),
            "Selected list has no clips to export.");
  EXPECT_EQ(ex::export_presentation_timeline(out(), "x", {}, std::nullopt).error(),
            "Presentation timeline has no exportable items.");
  expect_no_temp_folder();
}

TEST_F(ExportFlows, FailedFinalRunKeepsTheEarlierFileAndLeavesNoPartialOutput) {
  std::ofstream(scratch_ / "broken.mp4") << "not a video";
  std::ofstream(out_ / "Game.mp4") << "earlier export";
  auto failed = ex::export_single_clip(
      {source("broken.mp4"), out(), "Game", 0, 1, std::nullopt, std::nullopt, std::nullopt});
  ASSERT_FALSE(failed);
  EXPECT_NE(failed.error().find("Invalid data found"), std::string::npos) << failed.error();
  EXPECT_EQ(read_bytes(out_ / "Game.mp4"), "earlier export");
  expect_output_files({"Game.mp4"});
  expect_no_temp_folder();

  make_source("game.mp4");
  ASSERT_TRUE(ex::export_single_clip(
      {source("game.mp4"), out(), "Game", 0, 0.5, std::nullopt, std::nullopt, small_settings()}));
  EXPECT_TRUE(stream_of(out_ / "Game.mp4", "video"));
  expect_output_files({"Game.mp4"});
}

// Regression: segments whose sound differed (44.1 kHz mono, none, 48 kHz stereo) were joined by
// stream copy into a file whose sound ran longer than its picture, and the gap grew per segment.
TEST_F(ExportFlows, ListKeepsSoundInStepAcrossMixedSources) {
  make_source("mono44.mp4", {2, 44100, 1});
  make_source("silent.mp4", {2, 0, 0});
  make_source("stereo48.mp4", {2, 48000, 2});
  const std::vector<ex::ClipListSegment> three = {
      clip_of(source("silent.mp4"), 0.2, 1.2, "First", "no sound"),
      clip_of(source("mono44.mp4"), 0.5, 1.5), clip_of(source("stereo48.mp4"), 0, 1)};
  std::vector<ex::ClipListSegment> six_clips = three;
  six_clips.insert(six_clips.end(), three.begin(), three.end());
  const std::vector<ex::ClipListSegment>& six = six_clips;

  std::vector<double> heard_gaps;
  for (const auto* clips : {&three, &six}) {
    const std::string name = "List " + std::to_string(clips->size());
    auto result = ex::export_selected_list(out(), name, *clips, small_settings());
    ASSERT_TRUE(result) << result.error();
    const fs::path file = result->output_path;
    auto video = stream_of(file, "video");
    auto audio = stream_of(file, "audio");
    ASSERT_TRUE(video && audio) << file;
    EXPECT_NEAR(video->duration, static_cast<double>(clips->size()), 0.05);
    EXPECT_EQ(audio->sample_rate, 48000);
    EXPECT_EQ(audio->channels, 2);
    EXPECT_NEAR(audio->duration, video->duration, 2 * kAacFrame);
    // What a player hears also holds the last AAC frame's padding, at most one frame.
    const double heard_gap = decoded_audio_seconds(file) - video->duration;
    EXPECT_GT(heard_gap, -0.005);
    EXPECT_LT(heard_gap, 3 * kAacFrame);
    heard_gaps.push_back(heard_gap);
  }
  EXPECT_NEAR(heard_gaps[1], heard_gaps[0], kAacFrame) << "the sound drifts with every segment";
  expect_no_temp_folder();
  expect_output_files({"List 3.mp4", "List 6.mp4"});
}

TEST_F(ExportFlows, ListWithoutSoundThroughATemporaryFolderWithQuotesAndBackslashes) {
  make_source("game.mp4");
  const fs::path odd_tmp = scratch_ / "it's a \\ folder";
  ScopedVariable tmpdir("TMPDIR", odd_tmp.string());
  ex::VideoExportSettings settings = small_settings();
  settings.export_audio = false;
  auto result = ex::export_selected_list(
      out(), "Silent", {clip_of(source("game.mp4"), 0, 0.5), clip_of(source("game.mp4"), 1, 1.5)},
      settings);
  ASSERT_TRUE(result) << result.error();
  EXPECT_FALSE(stream_of(result->output_path, "audio"));
  EXPECT_NEAR(stream_of(result->output_path, "video")->duration, 1.0, 0.05);
  EXPECT_EQ(folder_entries(odd_tmp), std::vector<std::string>{});
}

TEST_F(ExportFlows, ListFailuresStopAtTheFailingClipAndLeaveNothing) {
  make_source("game.mp4");
  std::ofstream(scratch_ / "broken.mp4") << "not a video";
  const auto good = clip_of(source("game.mp4"), 0, 0.5);
  struct Case {
    std::string dir, name;
    std::vector<ex::ClipListSegment> clips;
    std::string error;  // "*" for FFmpeg's own account
  };
  const Case cases[] = {
      {"  ", "x", {good}, "Export folder is missing."},
      {out(), "x", {good, clip_of(" ", 0, 1)}, "A clip is missing its source video path."},
      {out(), "x", {good, clip_of(source("game.mp4"), 1, 0.5)}, "Clip boundaries are invalid."},
      {out(),
       "x",
       {good, clip_of(source("gone.mp4"), 0, 1)},
       "Source video file was not found: " + source("gone.mp4")},
      {out(), "x", {good, clip_of(source("broken.mp4"), 0, 1)}, "*"},
      {scratch_.path().string(),
       "game",
       {good},
       "The export file would replace its source video: " + scratch_.path().string() + "/game.mp4"},
  };
  for (const Case& c : cases) {
    auto result = ex::export_selected_list(c.dir, c.name, c.clips, small_settings());
    ASSERT_FALSE(result) << c.error;
    if (c.error == "*") {
      EXPECT_NE(result.error().find("Invalid data found"), std::string::npos) << result.error();
    } else {
      EXPECT_EQ(result.error(), c.error);
    }
    expect_no_temp_folder();
    expect_output_files({});
  }
  EXPECT_TRUE(stream_of(source("game.mp4"), "video"));
}

TEST_F(ExportFlows, TimelineOfTitleCardsAndClips) {
  make_source("game.mp4");
  const std::string card = png_data_url(640, 360, scratch_ / "card.png");
  const std::vector<ex::PresentationTimelineSegment> timeline = {
      ex::TitleCardSegment{"tc-1", 1, card},
      clip_of(source("game.mp4"), 0.5, 1.5, "Drive", "Baseline"),
      ex::TitleCardSegment{"tc-2", 0.5, card}};
  auto result = ex::export_presentation_timeline(out(), "Presentation", timeline, small_settings());
  ASSERT_TRUE(result) << result.error();
  auto video = stream_of(result->output_path, "video");
  auto audio = stream_of(result->output_path, "audio");
  ASSERT_TRUE(video && audio);
  EXPECT_NEAR(video->duration, 2.5, 0.05);
  EXPECT_NEAR(decoded_audio_seconds(result->output_path), video->duration, 2 * kAacFrame + 0.001);

  auto cards_only = ex::export_presentation_timeline(
      out(), "Cards", {ex::TitleCardSegment{"a", 0.5, card}, ex::TitleCardSegment{"b", 0.5, card}},
      small_settings());
  ASSERT_TRUE(cards_only) << cards_only.error();
  EXPECT_NEAR(stream_of(cards_only->output_path, "video")->duration, 1.0, 0.05);
  EXPECT_TRUE(stream_of(cards_only->output_path, "audio"));
  expect_no_temp_folder();
  expect_output_files({"Cards.mp4", "Presentation.mp4"});
}

TEST_F(ExportFlows, TitleCardFailures) {
  const std::string png = png_data_url(64, 36, scratch_ / "card.png");
  const std::string payload = png.substr(png.find(',') + 1);
  struct Case {
    ex::TitleCardSegment card;
    std::string error;
  };
  const Case cases[] = {
      {{"tc-1", 0, png}, "Title card \"tc-1\" has an invalid duration."},
      {{"tc \"2\"", -1, png}, "Title card \"tc \"2\"\" has an invalid duration."},
      {{"tc-3", INFINITY, png}, "Title card \"tc-3\" has an invalid duration."},
      {{"tc-4", 1, payload}, "Title card image data URL is invalid."},
      {{"tc-5", 1, "data:image/png;base64," + payload.substr(0, 8) + "\n" + payload.substr(8)},
       "Could not decode title card PNG: Invalid symbol 10, offset 8."},
      {{"tc-6", 1, "data:image/png;base64,QUJ"},
       "Could not decode title card PNG: Invalid padding"},
      // Regression: FFmpeg picks the input format by content, so any bytes were decoded as whatever
      // they resembled.
      {{"tc-7", 1, "data:image/png;base64," + base64("GIF89a not a png")},
       "Title card image data URL is invalid."},
  };
  for (const Case& c : cases) {
    auto result = ex::export_presentation_timeline(out(), "x", {c.card}, std::nullopt);
    ASSERT_FALSE(result) << c.error;
    EXPECT_EQ(result.error(), c.error);
    expect_no_temp_folder();
  }
  expect_output_files({});
}
