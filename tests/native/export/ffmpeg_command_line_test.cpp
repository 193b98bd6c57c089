#include <gtest/gtest.h>

#include <cmath>

#include "src/commands/export/clip_boundaries.h"
#include "src/commands/export/export_file_name.h"
#include "src/commands/export/ffmpeg_command_line.h"
#include "src/commands/export/ffmpeg_locator.h"

namespace ex = korvi::export_video;
using ex::CommandLine;

namespace {

const std::string kScaleFps =
    "scale=1280:720:force_original_aspect_ratio=decrease,pad=1280:720:(ow-iw)/2:(oh-ih)/"
    "2:color=black,fps=25";
const std::string kEvenSides = "pad=ceil(iw/2)*2:ceil(ih/2)*2";

ex::ClipCommand worked_example() {
  return ex::ClipCommand{"/videos/game.mp4",
                         12.5,
                         8.0,
                         " Fast break ",
                         " Good spacing\n",
                         ex::default_export_settings(),
                         "/tmp/k/overlay_00000.png",
                         ex::ClipAudio::source_streams,
                         "/out/Game 1.mp4"};
}

CommandLine tail(const CommandLine& head, const CommandLine& rest) {
  CommandLine all = head;
  all.insert(all.end(), rest.begin(), rest.end());
  return all;
}

}  // namespace

TEST(FfmpegCommandLine, WorkedExampleHasItsThirtyEightArguments) {
  const CommandLine expected = {
      "-y",
      "-ss",
      "12.500",
      "-i",
      "/videos/game.mp4",
      "-t",
      "8.000",
      "-loop",
      "1",
      "-i",
      "/tmp/k/overlay_00000.png",
      "-filter_complex",
      "[0:v]" + kScaleFps + "[base];[base][1:v]overlay=0:H-h:format=auto:shortest=1[v]",
      "-map",
      "[v]",
      "-map",
      "0:a?",
      "-t",
      "8.000",
      "-c:v",
      "libx264",
      "-preset",
      "veryfast",
      "-crf",
      "20",
      "-pix_fmt",
      "yuv420p",
      "-c:a",
      "aac",
      "-b:a",
      "192k",
      "-metadata",
      "title=Fast break",
      "-metadata",
      "comment=Good spacing",
      "-movflags",
      "+faststart",
      "/out/Game 1.mp4"};
  const CommandLine built = ex::clip_command_line(worked_example());
  EXPECT_EQ(built.size(), 38u);
  EXPECT_EQ(built, expected);
}

TEST(FfmpegCommandLine, ClipCommandLineShapes) {
  const CommandLine start = {"-y", "-ss", "12.500", "-i", "/videos/game.mp4", "-t", "8.000"};
  const CommandLine codec = {"-c:v", "libx264", "-preset",  "veryfast",
                             "-crf", "20",      "-pix_fmt", "yuv420p"};
  const CommandLine aac = {"-c:a", "aac", "-b:a", "192k"};
  const CommandLine normalized = {"-c:a", "aac", "-b:a", "192k", "-ar", "48000", "-ac", "2"};
  const CommandLine end = {"-movflags", "+faststart", "/out/Game 1.mp4"};
  const CommandLine metadata = {"-metadata", "title=Fast break", "-metadata",
                                "comment=Good spacing"};
  struct Case {
    const char* what;
    std::function<void(ex::ClipCommand&)> change;
    CommandLine expected;
  };
  const Case cases[] = {
      {"no overlay", [](ex::ClipCommand& c) { c.overlay_path.reset(); },
       tail(tail(tail(tail(tail(start, {"-map", "0:v:0", "-map", "0:a?", "-vf", kScaleFps}), codec), aac), metadata), end)},
      {"no audio", [](ex::ClipCommand& c) { c.overlay_path.reset(); c.settings.export_audio = false; },
       tail(tail(tail(tail(start, {"-map", "0:v:0", "-vf", kScaleFps}), codec), {"-an"}), tail(metadata, end))},
      {"source size kept, no usable fps",
       [](ex::ClipCommand& c) {
         c.overlay_path.reset();
         c.settings.maintain_original_resolution = true;
         c.settings.fps = " 25";
       },
       // An odd source size would fail in libx264, so the kept size is padded to even sides.
       tail(tail(tail(start, {"-map", "0:v:0", "-map", "0:a?", "-vf", kEvenSides}), codec),
            tail(aac, tail(metadata, end)))},
      {"overlay at the top without filters, medium quality, no texts",
       [](ex::ClipCommand& c) {
         c.settings.maintain_original_resolution = true;
         c.settings.fps = "29.97";
         c.settings.text_position = "top";
         c.settings.quality = "Medium Quality";
         c.settings.show_clip_name = false;
         c.clip_name = "   ";
         c.notes = "";
       },
       {"-y", "-ss", "12.500", "-i", "/videos/game.mp4", "-t", "8.000", "-loop", "1", "-i", "/tmp/k/overlay_00000.png",
        "-filter_complex", "[0:v]pad=ceil(iw/2)*2:ceil(ih/2)*2[base];[base][1:v]overlay=0:0:format=auto:shortest=1[v]", "-map", "[v]", "-map", "0:a?", "-t",
        "8.000", "-c:v", "libx264", "-preset", "veryfast", "-crf", "24", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a",
        "192k", "-movflags", "+faststart", "/out/Game 1.mp4"}},
      {"list segment with sound", [](ex::ClipCommand& c) { c.overlay_path.reset(); c.audio = ex::ClipAudio::normalized_source; },
       tail(tail(tail(tail(tail(start, {"-map", "0:v:0", "-map", "0:a:0", "-vf", kScaleFps}), codec), normalized), metadata), end)},
      {"list segment of a silent source, no overlay",
       [](ex::ClipCommand& c) { c.overlay_path.reset(); c.audio = ex::ClipAudio::normalized_silence; },
       tail(tail(tail(tail({"-y", "-ss", "12.500", "-i", "/videos/game.mp4", "-f", "lavfi", "-t", "8.000", "-i",
                            "anullsrc=channel_layout=stereo:sample_rate=48000", "-t", "8.000", "-map", "0:v:0", "-map",
                            "1:a:0", "-vf", kScaleFps},
                           codec),
                      normalized),
                 metadata),
            end)},
      {"list segment of a silent source with overlay", [](ex::ClipCommand& c) { c.audio = ex::ClipAudio::normalized_silence; },
       tail(tail(tail(tail({"-y", "-ss", "12.500", "-i", "/videos/game.mp4", "-f", "lavfi", "-t", "8.000", "-i",
                            "anullsrc=channel_layout=stereo:sample_rate=48000", "-t", "8.000", "-loop", "1", "-i",
                            "/tmp/k/overlay_00000.png", "-filter_complex",
                            "[0:v]" + kScaleFps + "[base];[base][2:v]overlay=0:H-h:format=auto:shortest=1[v]", "-map",
                            "[v]", "-map", "1:a:0", "-t", "8.000"},
                           codec),
                      normalized),
                 metadata),
            end)},
      {"silence asked for but no audio exported",
       [](ex::ClipCommand& c) {
         c.overlay_path.reset();
         c.audio = ex::ClipAudio::normalized_silence;
         c.settings.export_audio = false;
       },
       tail(tail(tail(tail(start, {"-map", "0:v:0", "-vf", kScaleFps}), codec), {"-an"}), tail(metadata, end))},
  };
  for (const Case& c : cases) {
    ex::ClipCommand command = worked_example();
    c.change(command);
    EXPECT_EQ(ex::clip_command_line(command), c.expected) << c.what;
  }
}

TEST(FfmpegCommandLine, TitleCardProbeAndConcatShapes) {
  ex::VideoExportSettings settings = ex::default_export_settings();
  EXPECT_EQ(
      ex::title_card_command_line("/t/title_card_00000.png", 3, settings, "/t/segment_00000.mp4"),
      (CommandLine{"-y",
                   "-loop",
                   "1",
                   "-i",
                   "/t/title_card_00000.png",
                   "-f",
                   "lavfi",
                   "-t",
                   "3.000",
                   "-i",
                   "anullsrc=channel_layout=stereo:sample_rate=48000",
                   "-t",
                   "3.000",
                   "-map",
                   "0:v:0",
                   "-map",
                   "1:a:0",
                   "-vf",
                   kScaleFps,
                   "-c:v",
                   "libx264",
                   "-preset",
                   "veryfast",
                   "-crf",
                   "20",
                   "-pix_fmt",
                   "yuv420p",
                   "-c:a",
                   "aac",
                   "-b:a",
                   "192k",
                   "-movflags",
                   "+faststart",
                   "/t/segment_00000.mp4"}));
  settings.export_audio = false;
  settings.maintain_original_resolution = true;
  settings.fps = "";
  settings.quality = "Low Quality";
  EXPECT_EQ(ex::title_card_command_line("/t/c.png", 0.25, settings, "/t/s.mp4"),
            (CommandLine{"-y",        "-loop",      "1",       "-i",       "/t/c.png", "-t",
                         "0.250",     "-map",       "0:v:0",   "-vf",      kEvenSides, "-c:v",     "libx264",  "-preset",
                         "veryfast",  "-crf",       "28",      "-pix_fmt", "yuv420p",  "-an",
                         "-movflags", "+faststart", "/t/s.mp4"}));
  EXPECT_EQ(ex::probe_command_line(), (CommandLine{"-version"}));
  EXPECT_EQ(ex::concat_command_line("/t/concat.txt", "/o/x.mp4", ex::ConcatAudio::copy),
            (CommandLine{"-y", "-f", "concat", "-safe", "0", "-i", "/t/concat.txt", "-c", "copy",
                         "-movflags", "+faststart", "/o/x.mp4"}));
  EXPECT_EQ(
      ex::concat_command_line("/t/concat.txt", "/o/x.mp4", ex::ConcatAudio::follow_timestamps),
      (CommandLine{"-y",
                   "-f",
                   "concat",
                   "-safe",
                   "0",
                   "-i",
                   "/t/concat.txt",
                   "-c:v",
                   "copy",
                   "-af",
                   "aresample=async=1:min_hard_comp=0.001:first_pts=0",
                   "-c:a",
                   "aac",
                   "-b:a",
                   "192k",
                   "-ar",
                   "48000",
                   "-ac",
                   "2",
                   "-movflags",
                   "+faststart",
                   "/o/x.mp4"}));
}

TEST(FfmpegCommandLine, SecondsTextAndClipBoundaries) {
  const std::pair<double, const char*> texts[] = {
      {12.5, "12.500"},  {0.1, "0.100"},     {1.9996, "2.000"}, {0.0004, "0.000"},
      {0.0005, "0.001"}, {3600, "3600.000"}, {2.0005, "2.001"}, {1e-9, "0.000"}};
  for (auto [seconds, text] : texts) EXPECT_EQ(ex::seconds_text(seconds), text) << seconds;

  struct Case {
    double start, end;
    bool valid;
  };
  const Case cases[] = {{5, 5, false},    {-0.5, 2, false},     {0, 0.001, true},
                        {3, 2, false},    {0, 0.0004, false},   {10, 10.0004, false},
                        {NAN, 2, false},  {0, INFINITY, false}, {12.5, 20.5, true},
                        {0, 0.0006, true}};
  for (const Case& c : cases)
    EXPECT_EQ(ex::clip_boundaries_are_valid(c.start, c.end), c.valid) << c.start << " " << c.end;
}

TEST(FfmpegCommandLine, SettingsMappings) {
  struct Resolution {
    const char* text;
    ex::FrameSize size;
  };
  const Resolution resolutions[] = {
      {"1920 x 1080", {1920, 1080}},      {"854\u00D7480", {854, 480}},
      {" 640 x 360 ", {640, 360}},        {"1920 X 1080", {1280, 720}},
      {"0 x 720", {1280, 720}},           {"-1 x 720", {1280, 720}},
      {"1920 x 1080 x 2", {1920, 1080}},  {"1920x", {1280, 720}},
      {"+800 x +600", {800, 600}},        {"4294967296 x 10", {1280, 720}},
      {"4294967295x1", {4294967295u, 1}}, {"", {1280, 720}}};
  for (const auto& r : resolutions) EXPECT_EQ(ex::parse_resolution(r.text), r.size) << r.text;

  struct Fps {
    const char* text;
    const char* filter;  // the last filter when the source size is kept, "" for none
  };
  // A rate past 240 would make an encode last for days: it reads as no rate.
  const Fps rates[] = {{"25", "fps=25"}, {"+30", "fps=+30"}, {"29.97", ""},   {"", ""},
                       {"0", ""},        {" 25", ""},        {"25 ", ""},     {"4294967296", ""},
                       {"240", "fps=240"}, {"241", ""},      {"1000000", ""}};
  for (const auto& rate : rates) {
    ex::VideoExportSettings settings = ex::default_export_settings();
    settings.maintain_original_resolution = true;
    settings.fps = rate.text;
    const auto filters = ex::build_video_filters(settings);
    EXPECT_EQ(filters.front(), kEvenSides);
    EXPECT_EQ(filters.size() == 1 ? std::string() : filters.back(), rate.filter) << rate.text;
  }
  ex::VideoExportSettings odd = ex::default_export_settings();
  odd.resolution = "333 x 187";
  EXPECT_EQ(ex::build_video_filters(odd),
            (std::vector<std::string>{"scale=334:188:force_original_aspect_ratio=decrease",
                                      "pad=334:188:(ow-iw)/2:(oh-ih)/2:color=black", "fps=25"}));
  EXPECT_EQ(ex::build_video_filters(ex::default_export_settings()),
            (std::vector<std::string>{"scale=1280:720:force_original_aspect_ratio=decrease",
                                      "pad=1280:720:(ow-iw)/2:(oh-ih)/2:color=black", "fps=25"}));

  EXPECT_EQ(ex::constant_rate_factor("High Quality"), "20");
  EXPECT_EQ(ex::constant_rate_factor("Medium Quality"), "24");
  EXPECT_EQ(ex::constant_rate_factor("Low Quality"), "28");
  EXPECT_EQ(ex::constant_rate_factor("medium quality"), "20");
  for (const char* position : {"TOP", "middle", "", "Top", "bottom"})
    EXPECT_EQ(ex::overlay_y(position), "H-h") << position;
  EXPECT_EQ(ex::overlay_y("top"), "0");
}

TEST(FfmpegCommandLine, ExportFileNames) {
  const std::pair<const char*, const char*> cases[] = {{"Game 1", "Game 1.mp4"},
                                                       {"Game 1.MP4", "Game 1.MP4"},
                                                       {"a/b:c", "a_b_c.mp4"},
                                                       {" ... ", "clip.mp4"},
                                                       {"", "clip.mp4"},
                                                       {"name.", "name.mp4"},
                                                       {". name", " name.mp4"},
                                                       {"name\t", "name_.mp4"},
                                                       {"q\"*<>?\\|", "q_______.mp4"},
                                                       {"x\u0085y", "x_y.mp4"},
                                                       {"\u00A0Game\u3000", "Game.mp4"},
                                                       {"clip.mp4.", "clip.mp4"},
                                                       {"Игра 1", "Игра 1.mp4"}};
  for (auto [name, file] : cases) EXPECT_EQ(ex::export_file_name(name), file) << name;
  EXPECT_EQ(ex::numbered_file_name("overlay_", 3, ".png"), "overlay_00003.png");
  EXPECT_EQ(ex::numbered_file_name("segment_", 123456, ".mp4"), "segment_123456.mp4");
}

TEST(FfmpegCommandLine, ConcatListLinesKeepEveryByteButTheQuote) {
  // Regression: a backslash is an ordinary file-name character here and must reach FFmpeg as such.
  const std::pair<const char*, const char*> cases[] = {
      {"/tmp/k/segment_00000.mp4", "file '/tmp/k/segment_00000.mp4'\n"},
      {"/tmp/it's/segment_00001.mp4", "file '/tmp/it'\\''s/segment_00001.mp4'\n"},
      {"C:\\Temp\\it's\\segment_00000.mp4", "file 'C:\\Temp\\it'\\''s\\segment_00000.mp4'\n"},
      {"/tmp/a b\\c/s.mp4", "file '/tmp/a b\\c/s.mp4'\n"}};
  for (auto [path, line] : cases) EXPECT_EQ(ex::concat_list_line(path), line) << path;
}

TEST(FfmpegCommandLine, FailureMessagesAndCandidates) {
  EXPECT_EQ(ex::ffmpeg_failure_message("FFmpeg failed while exporting the clip.", " \n\t "),
            "FFmpeg failed while exporting the clip.");
  EXPECT_EQ(ex::ffmpeg_failure_message("fixed", ""), "fixed");
  EXPECT_EQ(ex::ffmpeg_failure_message("fixed", "\nline 1\nline 2\n"), "line 1\nline 2");
  EXPECT_EQ(ex::ffmpeg_failure_message("fixed", "bad \xff byte"), "bad \xEF\xBF\xBD byte");
  EXPECT_EQ(ex::ffmpeg_run_error_message("No such file or directory"),
            "Could not run FFmpeg: No such file or directory");

  using Candidates = std::vector<std::string>;
  EXPECT_EQ(ex::ffmpeg_candidate_list(std::nullopt), (Candidates{"ffmpeg", "ffmpeg.exe"}));
  EXPECT_EQ(ex::ffmpeg_candidate_list(""), (Candidates{"ffmpeg", "ffmpeg.exe"}));
  EXPECT_EQ(ex::ffmpeg_candidate_list("   "), (Candidates{"ffmpeg", "ffmpeg.exe"}));
  EXPECT_EQ(ex::ffmpeg_candidate_list(" /opt/ff/ffmpeg "),
            (Candidates{" /opt/ff/ffmpeg ", "ffmpeg", "ffmpeg.exe"}));
  EXPECT_EQ(ex::ffmpeg_candidate_list("/opt/\xff/ffmpeg"), (Candidates{"ffmpeg", "ffmpeg.exe"}));
}
