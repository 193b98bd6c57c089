// Exports that cannot hang: FFmpeg is bounded, dies with the program, and never sees input that
// would make it spin; results that hold nothing are not reported as exports.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "src/commands/export/child_process.h"
#include "src/commands/export/export_flows.h"
#include "src/commands/export/export_output.h"
#include "src/commands/export/ffmpeg_listing.h"
#include "src/commands/export/ffmpeg_locator.h"
#include "src/commands/export/png_file.h"
#include "tests/native/export/export_test_support.h"
#include "tests/native/support/test_app_handle.h"

namespace ex = korvi::export_video;
namespace fs = std::filesystem;
using namespace korvi::export_testing;
using namespace std::chrono_literals;
using namespace std::string_literals;

namespace {

// Short enough for a test, long enough for a busy machine to start a shell.
const ex::FfmpegLimits kTestLimits{2000ms, 1500ms};

void write_script(const fs::path& path, const std::string& body) {
  std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
  fs::permissions(path, fs::perms::owner_all);
}

bool process_gone(pid_t pid) {
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Waits a bounded time for a process to go (a killed process is reaped by init a moment later).
bool process_goes(pid_t pid) {
  for (int tries = 0; tries < 100; ++tries) {
    if (process_gone(pid)) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

pid_t read_pid(const fs::path& file) {
  for (int tries = 0; tries < 100; ++tries) {
    const std::string text = read_bytes(file);
    if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::stol(text));
    std::this_thread::sleep_for(50ms);
  }
  return -1;
}

class ExportLimits : public ::testing::Test {
 protected:
  ExportLimits() {
    fs::create_directories(tmp_);
    fs::create_directories(out_);
  }
  std::string out() const { return out_.string(); }

  ScratchFolder scratch_;
  fs::path tmp_ = scratch_ / "tmp";
  fs::path out_ = scratch_ / "out";
  ScopedVariable tmpdir_{"TMPDIR", tmp_.string()};
};

ex::TitleCardSegment card(std::string bytes, double seconds = 1) {
  return ex::TitleCardSegment{"tc-1", seconds, "data:image/png;base64," + base64(bytes)};
}

std::string small_png(const fs::path& scratch_file) {
  ex::RgbaImage image{64, 36, std::vector<std::uint8_t>(64 * 36 * 4, 90)};
  EXPECT_TRUE(ex::write_rgba_png(scratch_file, image));
  return read_bytes(scratch_file);
}

}  // namespace

// A child that never ends used to hold the export, and with it every window, for ever.
TEST(ChildProcessLimits, AStalledChildIsEndedWithItsWholeGroup) {
  ScratchFolder scratch;
  const fs::path pid_file = scratch / "helper.pid";
  // The shell starts a helper of its own that would keep the output pipes open.
  auto stalled =
      ex::run_process("sh", {"-c", "sleep 300 & echo $! > '" + pid_file.string() + "'; wait"},
                      ex::RunLimits{0ms, 300ms, std::nullopt});
  ASSERT_TRUE(stalled) << stalled.error();
  EXPECT_TRUE(stalled->stopped);
  EXPECT_FALSE(stalled->succeeded());
  const pid_t helper = read_pid(pid_file);
  ASSERT_GT(helper, 0);
  EXPECT_TRUE(process_goes(helper));

  auto too_long =
      ex::run_process("sh", {"-c", "while :; do echo frame=$RANDOM >&2; sleep 0.05; done"},
                      ex::RunLimits{400ms, 0ms, std::nullopt});
  ASSERT_TRUE(too_long);
  EXPECT_TRUE(too_long->stopped);

  // Progress in the status line keeps a run alive past the stall limit.
  auto busy = ex::run_process(
      "sh", {"-c", "for n in 1 2 3 4 5 6 7 8; do printf 'frame=%s\\r' $n >&2; sleep 0.1; done"},
      ex::RunLimits{0ms, 500ms, std::nullopt});
  ASSERT_TRUE(busy);
  EXPECT_FALSE(busy->stopped);
  EXPECT_TRUE(busy->succeeded());
}

// A killed program used to leave FFmpeg encoding on its own.
TEST(ChildProcessLimits, AChildDiesWithItsParent) {
  ScratchFolder scratch;
  const fs::path pid_file = scratch / "child.pid";
  const pid_t parent = ::fork();
  ASSERT_GE(parent, 0);
  if (parent == 0) {
    (void)ex::run_process("sh", {"-c", "echo $$ > '" + pid_file.string() + "'; exec sleep 300"});
    ::_exit(0);
  }
  const pid_t child = read_pid(pid_file);
  ::kill(parent, SIGKILL);
  ::waitpid(parent, nullptr, 0);
  ASSERT_GT(child, 0);
  EXPECT_TRUE(process_goes(child));
}

TEST(ChildProcessLimits, ProgressMarkReadsTheLastStatusLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},
      {"Input #0, mov\n", ""},
      {"frame=    1 fps=0.0 q=0.0 size=       0kB time=00:00:00.00 bitrate=N/A\r"
       "frame=   12 fps=0.0 q=28.0 size=     256kB time=00:00:00.40 bitrate=5.1kbits/s\r",
       "12|256kB|00:00:00.40"},
      {"size=     512kB time=00:00:03.00 bitrate=1398.1kbits/s speed= 100x\r",
       "|512kB|00:00:03.00"},
      {"frame=   50 fps=0.0 q=-1.0 Lsize=     300kB time=00:00:01.96 bitrate=1.2kbits/s\n",
       "50|300kB|00:00:01.96"},
  };
  for (const auto& [text, mark] : cases) EXPECT_EQ(ex::ffmpeg_progress_mark(text), mark) << text;
}

TEST(FfmpegListing, StreamsAndDuration) {
  const std::string with_both =
      "Input #0, mov,mp4,m4a,3gp,3g2,mj2, from 'a.mp4':\n"
      "  Duration: 00:00:02.00, start: 0.000000, bitrate: 200 kb/s\n"
      "  Stream #0:0[0x1](und): Video: h264 (High), yuv420p, 320x240, 30 fps\n"
      "  Stream #0:1[0x2](und): Audio: aac (LC), 48000 Hz, stereo, fltp\n";
  EXPECT_TRUE(ex::listing_has_audio_stream(with_both));
  EXPECT_TRUE(ex::listing_has_playable_video(with_both));
  const std::string silent_empty =
      "Input #0, mov,mp4, from 'b.mp4':\n  Duration: 00:00:00.00, start: 0.000000\n"
      "  Stream #0:0[0x1](und): Video: h264, yuv420p, 320x240\n";
  EXPECT_FALSE(ex::listing_has_audio_stream(silent_empty));
  EXPECT_FALSE(ex::listing_has_playable_video(silent_empty));
  EXPECT_FALSE(ex::listing_has_playable_video("Input #0, mov, from 'c.mp4':\n  Duration: N/A\n"));
  EXPECT_FALSE(ex::listing_has_playable_video(
      "  Duration: 00:00:05.00, start: 0\n  Stream #0:0: Audio: aac, 48000 Hz\n"));
}

// An FFmpeg that hangs on "-version" used to hang the probe of every export.
TEST_F(ExportLimits, AProbeThatHangsIsPassedOver) {
  write_script(scratch_ / "hangs", "exec sleep 300");
  EXPECT_EQ(ex::find_working_ffmpeg({(scratch_ / "hangs").string(), "ffmpeg"}, kTestLimits),
            "ffmpeg");
  EXPECT_EQ(ex::find_working_ffmpeg({(scratch_ / "hangs").string()}, kTestLimits), std::nullopt);
}

// An encode that stopped moving used to freeze every window until the user killed the program.
TEST_F(ExportLimits, AnEncodeWithoutProgressIsAnsweredAndLeavesNothing) {
  make_clip(scratch_ / "game.mp4");
  const fs::path fake = scratch_ / "ffmpeg";
  write_script(fake, "[ \"$1\" = -version ] && exit 0\necho 'frame=    0' >&2\nexec sleep 300");
  ScopedVariable ffmpeg_path("FFMPEG_PATH", fake.string());

  auto single = ex::export_single_clip(
      {(scratch_ / "game.mp4").string(), out(), "Game", 0, 1, "", "", std::nullopt}, kTestLimits);
  ASSERT_FALSE(single);
  EXPECT_EQ(single.error(), "Could not run FFmpeg: FFmpeg stopped responding.");

  const fs::path image = scratch_ / "card.png";
  auto timeline = ex::export_presentation_timeline(out(), "Show", {card(small_png(image))},
                                                   std::nullopt, kTestLimits);
  ASSERT_FALSE(timeline);
  EXPECT_EQ(timeline.error(), "Could not run FFmpeg for title card: FFmpeg stopped responding.");
  // The temporary folder and the hidden partial file go as after any failure.
  EXPECT_EQ(folder_entries(tmp_), std::vector<std::string>{});
  EXPECT_EQ(folder_entries(out_), std::vector<std::string>{});
}

// A PNG signature followed by junk, or a cut-off PNG, used to make FFmpeg spin for minutes.
TEST_F(ExportLimits, TitleCardsThatCannotPlayAreRefusedBeforeFfmpeg) {
  const std::string whole = small_png(scratch_ / "card.png");
  std::string junk = whole.substr(0, 8);
  junk.resize(200, '\x5a');
  ASSERT_EQ(junk.size(), 200u);
  // The tail of a PNG carries its image data and end marker.
  const std::string truncated = whole.substr(0, whole.size() - 30);
  std::string wrong_sum = whole;
  wrong_sum[wrong_sum.size() - 20] ^= 0x55;
  // A card that runs past the title-card editor's own maximum of a minute.
  const std::pair<ex::TitleCardSegment, const char*> cases[] = {
      {card(junk), "Title card image data URL is invalid."},
      {card(truncated), "Title card image data URL is invalid."},
      {card(wrong_sum), "Title card image data URL is invalid."},
      {card(whole, 1e6), "Title card \"tc-1\" has an invalid duration."},
      {card(whole, 60.5), "Title card \"tc-1\" has an invalid duration."},
  };
  for (const auto& [item, error] : cases) {
    auto answer =
        ex::export_presentation_timeline(out(), "Show", {item}, std::nullopt, kTestLimits);
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), error);
  }
  EXPECT_TRUE(ex::decodes_as_png(std::vector<std::uint8_t>(whole.begin(), whole.end())));
  EXPECT_EQ(folder_entries(tmp_), std::vector<std::string>{});
  EXPECT_EQ(folder_entries(out_), std::vector<std::string>{});
}

// A clip that starts past the end of its video used to be answered with an empty MP4.
TEST_F(ExportLimits, AClipPastTheEndIsAFailureAndLeavesNoFile) {
  make_clip(scratch_ / "game.mp4", {.seconds = 2, .sample_rate = 0});
  const std::string source = (scratch_ / "game.mp4").string();
  auto single = ex::export_single_clip({source, out(), "Late", 1e6, 1e6 + 2, "", "", std::nullopt});
  ASSERT_FALSE(single);
  EXPECT_EQ(single.error(), "FFmpeg failed while exporting the clip.");
  auto list =
      ex::export_selected_list(out(), "Late list", {{source, 1e6, 1e6 + 2, "", ""}}, std::nullopt);
  ASSERT_FALSE(list);
  EXPECT_EQ(list.error(), "FFmpeg failed while exporting a list clip.");
  EXPECT_EQ(folder_entries(tmp_), std::vector<std::string>{});
  EXPECT_EQ(folder_entries(out_), std::vector<std::string>{});
}

// A source of odd width and height used to fail in libx264 when kept at its size.
TEST_F(ExportLimits, AnOddSizedSourceKeepsItsSizeRoundedToEven) {
  // 4:4:4 takes odd sizes; the export's 4:2:0 does not.
  run("ffmpeg",
      {"-v", "error", "-f", "lavfi", "-i", "testsrc=size=333x187:rate=30:duration=1", "-c:v",
       "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv444p", (scratch_ / "odd.mp4").string()});
  ex::VideoExportSettings settings = ex::default_export_settings();
  settings.maintain_original_resolution = true;
  settings.export_audio = false;
  auto done = ex::export_single_clip(
      {(scratch_ / "odd.mp4").string(), out(), "Odd", 0, 0.5, "Name", "", settings});
  ASSERT_TRUE(done) << done.error();
  auto video = stream_of(done->output_path, "video");
  ASSERT_TRUE(video);
  EXPECT_EQ(video->width, 334);
  EXPECT_EQ(video->height, 188);
}

// List exports used to fail "Could not run ffprobe" with an FFmpeg that has no ffprobe beside it.
TEST_F(ExportLimits, ListsWithSoundNeedNoFfprobe) {
  make_clip(scratch_ / "loud.mp4", {.seconds = 1});
  make_clip(scratch_ / "quiet.mp4", {.seconds = 1, .sample_rate = 0});
  const fs::path bin = scratch_ / "bin";
  fs::create_directories(bin);
  fs::create_symlink("/usr/bin/ffmpeg", bin / "ffmpeg");
  write_script(bin / "not-ffprobe", "exit 1");
  // None beside it: the one on PATH.
  EXPECT_EQ(ex::find_ffprobe((bin / "ffmpeg").string()), ex::find_ffprobe("ffmpeg"));
  ex::VideoExportSettings settings = ex::default_export_settings();
  settings.resolution = "320 x 180";
  framework::Result<ex::ExportResponse> list = std::unexpected(std::string("not run"));
  {
    ScopedVariable path("PATH", bin.string());
    ScopedVariable ffmpeg_path("FFMPEG_PATH", (bin / "ffmpeg").string());
    EXPECT_EQ(ex::find_ffprobe((bin / "ffmpeg").string()), std::nullopt);
    EXPECT_EQ(ex::find_ffprobe("ffmpeg"), std::nullopt);
    list = ex::export_selected_list(out(), "Mixed",
                                    {{(scratch_ / "loud.mp4").string(), 0, 1, "", ""},
                                     {(scratch_ / "quiet.mp4").string(), 0, 1, "", ""}},
                                    settings);
  }
  ASSERT_TRUE(list) << list.error();
  auto audio = stream_of(list->output_path, "audio");
  ASSERT_TRUE(audio);
  EXPECT_NEAR(audio->duration, 2.0, 0.1);
}

// A NUL in the folder text used to send the search for a free partial-file name round for ever.
TEST_F(ExportLimits, PathsWithNulAreRefused) {
  korvi::testing::TestAppHandle app;
  using framework::json::Value;
  const std::string folder = out() + std::string(1, '\0');
  const std::string detail = "a path must not contain the character U+0000";
  auto single = korvi::testing::call_command(app, "export_single_clip",
                                             Value::object({{"sourcePath", Value("/v.mp4")},
                                                            {"outputDir", Value(folder)},
                                                            {"outputName", Value("n")},
                                                            {"clipStartSeconds", Value(0.0)},
                                                            {"clipEndSeconds", Value(1.0)}}));
  ASSERT_TRUE(single);
  EXPECT_EQ(single->value.as_string(),
            "invalid args `outputDir` for command `export_single_clip`: " + detail);
  auto list = korvi::testing::call_command(
      app, "export_selected_list",
      Value::object({{"outputDir", Value(out())},
                     {"outputName", Value("n")},
                     {"clips", Value::array({Value::object({{"sourcePath", Value("/a\0b"s)},
                                                            {"clipStartSeconds", Value(0.0)},
                                                            {"clipEndSeconds", Value(1.0)},
                                                            {"clipName", Value("")},
                                                            {"notes", Value("")}})})}}));
  ASSERT_TRUE(list);
  EXPECT_NE(list->value.as_string().find(detail), std::string::npos) << list->value.as_string();

  // The search for a free name is bounded whatever the folder text.
  auto pending = ex::PendingOutput::create(fs::path(folder) / "Game.mp4");
  EXPECT_FALSE(pending);
}
