// Exports through the commands against the same FFmpeg command lines run directly, plus the
// work the commands add on top: the FFmpeg probe, ffprobe and the overlays.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "src/commands/export/child_process.h"
#include "src/commands/export/export_flows.h"
#include "src/commands/export/ffmpeg_command_line.h"
#include "src/commands/export/source_audio_probe.h"
#include "src/commands/export/text_overlay_renderer.h"

namespace ex = korvi::export_video;
namespace fs = std::filesystem;

namespace {

struct Fixture {
  fs::path folder;
  fs::path source;
  fs::path out;
  fs::path work;
};

Fixture& fixture() {
  static Fixture instance = [] {
    std::string pattern = (fs::temp_directory_path() / "korvi-export-bench-XXXXXX").string();
    Fixture made{::mkdtemp(pattern.data()), {}, {}, {}};
    made.source = made.folder / "game.mp4";
    made.out = made.folder / "out";
    made.work = made.folder / "direct";
    fs::create_directories(made.out);
    fs::create_directories(made.work);
    // A 100 s 720p game stand-in with sound, like a phone recording.
    auto made_source =
        ex::run_process("ffmpeg", {"-v",
                                   "error",
                                   "-y",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "testsrc2=size=1280x720:rate=30:duration=100",
                                   "-f",
                                   "lavfi",
                                   "-i",
                                   "sine=frequency=440:sample_rate=48000:duration=100",
                                   "-c:v",
                                   "libx264",
                                   "-preset",
                                   "ultrafast",
                                   "-g",
                                   "60",
                                   "-c:a",
                                   "aac",
                                   "-ac",
                                   "2",
                                   made.source.string()});
    if (!made_source || !made_source->succeeded()) std::cerr << "could not make the source video\n";
    return made;
  }();
  return instance;
}

// CPU seconds used by waited-for child processes so far: FFmpeg's own work, which the load of
// other programs on the machine changes far less than the wall-clock time.
double children_cpu_seconds() {
  rusage usage{};
  ::getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Runs the loop and records the children's CPU seconds per iteration.
template <class Body>
void measure(benchmark::State& state, Body body) {
  const double before = children_cpu_seconds();
  for (auto _ : state) body();
  state.counters["ffmpeg_cpu_s"] = benchmark::Counter((children_cpu_seconds() - before) /
                                                      static_cast<double>(state.iterations()));
}

void run_or_fail(benchmark::State& state, const ex::CommandLine& arguments) {
  auto run = ex::run_process("ffmpeg", arguments);
  if (!run || !run->succeeded()) state.SkipWithError("ffmpeg failed");
}

ex::ClipListSegment clip_at(double start, double seconds, int n) {
  return ex::ClipListSegment{fixture().source.string(), start, start + seconds,
                             "Clip " + std::to_string(n), "Transition defence, weak side help"};
}

std::vector<ex::ClipListSegment> ten_clips() {
  std::vector<ex::ClipListSegment> clips;
  for (int n = 0; n < 10; ++n) clips.push_back(clip_at(10.0 * n, 10, n));
  return clips;
}

void BM_SingleClipCommand(benchmark::State& state) {
  const auto clip = clip_at(35, 30, 0);
  measure(state, [&] {
    auto result = ex::export_single_clip({clip.source_path, fixture().out.string(), "Single",
                                          clip.clip_start_seconds, clip.clip_end_seconds,
                                          clip.clip_name, clip.notes, std::nullopt});
    if (!result) state.SkipWithError(result.error().c_str());
  });
}

void BM_SingleClipDirect(benchmark::State& state) {
  const auto clip = clip_at(35, 30, 0);
  const auto settings = ex::default_export_settings();
  auto overlay = ex::render_text_overlay(fixture().work, 0, clip.clip_name, clip.notes, settings);
  const ex::ClipCommand command{clip.source_path,
                                clip.clip_start_seconds,
                                30,
                                clip.clip_name,
                                clip.notes,
                                settings,
                                overlay->string(),
                                ex::ClipAudio::source_streams,
                                (fixture().work / "single.mp4").string()};
  measure(state, [&] { run_or_fail(state, ex::clip_command_line(command)); });
}

void BM_ListCommand(benchmark::State& state) {
  const auto clips = ten_clips();
  measure(state, [&] {
    auto result = ex::export_selected_list(fixture().out.string(), "List", clips, std::nullopt);
    if (!result) state.SkipWithError(result.error().c_str());
  });
}

void BM_ListDirect(benchmark::State& state) {
  const auto clips = ten_clips();
  const auto settings = ex::default_export_settings();
  std::vector<ex::CommandLine> lines;
  std::string list;
  for (std::size_t n = 0; n < clips.size(); ++n) {
    auto overlay =
        ex::render_text_overlay(fixture().work, n, clips[n].clip_name, clips[n].notes, settings);
    const fs::path segment = fixture().work / ("segment_" + std::to_string(n) + ".mp4");
    lines.push_back(ex::clip_command_line(
        {clips[n].source_path, clips[n].clip_start_seconds, 10, clips[n].clip_name, clips[n].notes,
         settings, overlay->string(), ex::ClipAudio::normalized_source, segment.string()}));
    list += ex::concat_list_line(segment);
  }
  const fs::path list_path = fixture().work / "concat.txt";
  std::ofstream(list_path) << list;
  lines.push_back(ex::concat_command_line(list_path.string(),
                                          (fixture().work / "list.mp4").string(),
                                          ex::ConcatAudio::follow_timestamps));
  measure(state, [&] {
    for (const auto& line : lines) run_or_fail(state, line);
  });
}

void BM_FfmpegProbe(benchmark::State& state) {
  measure(state, [&] { run_or_fail(state, ex::probe_command_line()); });
}

void BM_Ffprobe(benchmark::State& state) {
  measure(state, [&] {
    ex::SourceAudioProbe probe("ffprobe");
    benchmark::DoNotOptimize(probe.has_audio(fixture().source.string()));
  });
}

void BM_RenderOverlay(benchmark::State& state) {
  const auto settings = ex::default_export_settings();
  for (auto _ : state) {
    benchmark::DoNotOptimize(ex::render_text_overlay(
        fixture().work, 0, "Clip 0", "Transition defence, weak side help", settings));
  }
}

double fastest(const std::vector<double>& runs) {
  return *std::min_element(runs.begin(), runs.end());
}

// Repetitions are interleaved (see main) and their fastest is reported, so that other work on the
// machine slows command and direct runs alike and shows least in the figures.
void export_run(benchmark::internal::Benchmark* run) {
  run->Unit(benchmark::kMillisecond)
      ->UseRealTime()
      ->Iterations(1)
      ->Repetitions(3)
      ->ComputeStatistics("min", fastest);
}
BENCHMARK(BM_SingleClipCommand)->Apply(export_run);
BENCHMARK(BM_SingleClipDirect)->Apply(export_run);
BENCHMARK(BM_ListCommand)->Apply(export_run);
BENCHMARK(BM_ListDirect)->Apply(export_run);
BENCHMARK(BM_FfmpegProbe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_Ffprobe)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);
BENCHMARK(BM_RenderOverlay)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  std::vector<char*> arguments(argv, argv + argc);
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave.data());
  int count = static_cast<int>(arguments.size());
  benchmark::Initialize(&count, arguments.data());
  fixture();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  fs::remove_all(fixture().folder, ignored);
  return 0;
}
