// The local-file protocol in a real web view: <video> plays and seeks local files through the
// media element and its broker, fetch gets byte ranges from the page origin, and the scope's
// refusals hold until a file is picked.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "framework/host/local_file_scheme.h"
#include "framework/host/media_environment.h"
#include "framework/host/media_file_broker.h"
#include "framework/json/json_value.h"
#include "tests/framework/support/temp_folder.h"

using framework::testing::TempFolder;
namespace fs = std::filesystem;

namespace {

constexpr const char* kPageOrigin = "apptest://localhost";

std::string encode_component(const std::string& text) {
  std::string encoded;
  for (unsigned char c : text) {
    if (std::isalnum(c) ||
        std::string_view("-_.!~*'()").find(static_cast<char>(c)) != std::string_view::npos) {
      encoded += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
      encoded += escaped;
    }
  }
  return encoded;
}

std::string asset_url(const fs::path& path) {
  return "asset://localhost/" + encode_component(path.native());
}

bool run_ffmpeg(const std::vector<std::string>& arguments) {
  std::vector<char*> argv;
  std::vector<std::string> full = {"ffmpeg", "-nostdin", "-v", "error", "-y"};
  full.insert(full.end(), arguments.begin(), arguments.end());
  for (std::string& argument : full) argv.push_back(argument.data());
  argv.push_back(nullptr);
  gint status = -1;
  GError* error = nullptr;
  bool ran = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                          nullptr, nullptr, &status, &error);
  if (error) g_error_free(error);
  return ran && g_spawn_check_wait_status(status, nullptr);
}

// What the page's script answered, as JSON text, or the text of the error it threw.
struct ScriptOutcome {
  bool ok = false;
  std::string text;
};

// One process-wide web view: GTK can be started once per process, and the media environment
// must be in place before the first web process starts.
class Playback {
 public:
  static Playback& get() {
    static Playback playback;
    return playback;
  }

  bool ready() const { return !error_.empty() ? false : web_view_ != nullptr; }
  const std::string& error() const { return error_; }
  framework::LocalFileScope& scope() { return *scope_; }
  const fs::path& home() const { return home_; }
  const fs::path& outside() const { return outside_; }

  ScriptOutcome run(const std::string& body, const std::string& url, const std::string& extra) {
    struct Pending {
      GMainLoop* loop;
      ScriptOutcome outcome;
    } pending{g_main_loop_new(nullptr, FALSE), {}};
    GVariantDict arguments;
    g_variant_dict_init(&arguments, nullptr);
    g_variant_dict_insert(&arguments, "url", "s", url.c_str());
    g_variant_dict_insert(&arguments, "extra", "s", extra.c_str());
    webkit_web_view_call_async_javascript_function(
        web_view_, body.c_str(), -1, g_variant_dict_end(&arguments), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
          auto* pending = static_cast<Pending*>(data);
          GError* error = nullptr;
          JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
              WEBKIT_WEB_VIEW(source), result, &error);
          if (value) {
            char* json = jsc_value_to_json(value, 0);
            pending->outcome = {true, json ? json : "undefined"};
            g_free(json);
            g_object_unref(value);
          } else {
            pending->outcome = {false, error ? error->message : "no answer"};
            if (error) g_error_free(error);
          }
          g_main_loop_quit(pending->loop);
        },
        &pending);
    guint timeout = g_timeout_add_seconds(
        15,
        [](gpointer loop) {
          g_main_loop_quit(static_cast<GMainLoop*>(loop));
          return G_SOURCE_REMOVE;
        },
        pending.loop);
    g_main_loop_run(pending.loop);
    g_source_remove(timeout);
    g_main_loop_unref(pending.loop);
    return pending.outcome;
  }

 private:
  Playback() {
    if (!temp_.path().empty()) setUp();
  }

  void fail(std::string why) { error_ = std::move(why); }

  void setUp() {
    home_ = temp_ / "home";
    outside_ = temp_ / "outside";
    fs::create_directories(home_ / "Videos");
    fs::create_directories(outside_);
    fs::create_directories(home_ / ".cache");
    framework::testing::write_file(outside_ / "notes.txt", "picked later");
    ::setenv("HOME", home_.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home_ / ".local/share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home_ / ".cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home_ / ".config").c_str(), 1);
    ::setenv("GSETTINGS_BACKEND", "memory", 1);

    const fs::path mp4 = home_ / "Videos/clip one.mp4";
    if (!run_ffmpeg({"-f",        "lavfi",     "-i",       "testsrc2=size=320x240:rate=25",
                     "-f",        "lavfi",     "-i",       "sine=frequency=440:sample_rate=44100",
                     "-t",        "10",        "-c:v",     "libx264",
                     "-preset",   "ultrafast", "-pix_fmt", "yuv420p",
                     "-g",        "25",        "-c:a",     "aac",
                     mp4.native()}) ||
        !run_ffmpeg({"-i", mp4.native(), "-c", "copy", (home_ / "Videos/clip.mov").native()}) ||
        !run_ffmpeg({"-f",
                     "lavfi",
                     "-i",
                     "testsrc2=size=160x120:rate=25",
                     "-f",
                     "lavfi",
                     "-i",
                     "sine=frequency=440:sample_rate=48000",
                     "-t",
                     "10",
                     "-c:v",
                     "libvpx",
                     "-deadline",
                     "realtime",
                     "-cpu-used",
                     "8",
                     "-b:v",
                     "200k",
                     "-g",
                     "25",
                     "-c:a",
                     "libopus",
                     (home_ / "Videos/clip.webm").native()}) ||
        !run_ffmpeg({"-i", mp4.native(), "-c", "copy", (outside_ / "clip.mp4").native()}) ||
        !run_ffmpeg({"-f", "lavfi", "-i", "color=red:size=8x6", "-frames:v", "1",
                     (home_ / "button.png").native()})) {
      return fail("ffmpeg could not make the clips");
    }

    scope_ = std::make_shared<framework::LocalFileScope>(
        std::vector<std::string>{"$HOME/**", "/Volumes/**"}, framework::home_from_environment());
    auto broker = framework::start_media_file_broker(scope_);
    if (!broker) return fail(broker.error());
    broker_ = std::move(*broker);
    auto executable = framework::executable_folder();
    if (!executable) return fail(executable.error());
    auto prepared =
        framework::prepare_media_environment(*broker_, executable->parent_path(), "app");
    if (!prepared) return fail(prepared.error());

    gtk_init(nullptr, nullptr);
    context_ = webkit_web_context_new_ephemeral();
    webkit_web_context_register_uri_scheme(
        context_, "apptest",
        [](WebKitURISchemeRequest* request, gpointer) {
          static constexpr char page[] = "<!doctype html><html><body></body></html>";
          GInputStream* stream =
              g_memory_input_stream_new_from_data(page, sizeof(page) - 1, nullptr);
          webkit_uri_scheme_request_finish(request, stream, sizeof(page) - 1, "text/html");
          g_object_unref(stream);
        },
        nullptr, nullptr);
    framework::register_local_file_scheme(context_, scope_, kPageOrigin);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window_), 400, 300);
    web_view_ = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context_));
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(web_view_));
    gtk_widget_show_all(window_);

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_signal_connect(web_view_, "load-changed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer loop) {
                       if (event == WEBKIT_LOAD_FINISHED)
                         g_main_loop_quit(static_cast<GMainLoop*>(loop));
                     }),
                     loop);
    webkit_web_view_load_uri(web_view_, (std::string(kPageOrigin) + "/").c_str());
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
  }

  TempFolder temp_;
  fs::path home_;
  fs::path outside_;
  std::string error_;
  std::shared_ptr<framework::LocalFileScope> scope_;
  std::unique_ptr<framework::MediaFileBroker> broker_;
  WebKitWebContext* context_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* web_view_ = nullptr;
};

constexpr const char* kPlayAndSeek = R"js(
  const video = document.createElement('video');
  video.muted = true;
  document.body.appendChild(video);
  const next = (name) => new Promise((resolve, reject) => {
    video.addEventListener(name, resolve, {once: true});
    video.addEventListener('error', () => reject(new Error('media error ' + video.error.code)),
                           {once: true});
  });
  try {
    const loaded = next('loadedmetadata');
    video.src = url;
    await loaded;
    const duration = video.duration;
    await video.play();
    await new Promise((resolve) => {
      const tick = () => { if (video.currentTime > 0.2) resolve(); else setTimeout(tick, 20); };
      tick();
    });
    video.pause();
    const seeked = next('seeked');
    video.currentTime = 7;
    await seeked;
    return {duration, position: video.currentTime};
  } finally {
    video.removeAttribute('src');
    video.load();
    video.remove();
  }
)js";

constexpr const char* kFetch = R"js(
  const response = await fetch(url, extra ? {headers: {Range: extra}} : {});
  const body = await response.arrayBuffer();
  return [response.status, body.byteLength, response.headers.get('Content-Range') || '',
          response.headers.get('Content-Type') || ''].join(' ');
)js";

constexpr const char* kImage = R"js(
  const image = new Image();
  await new Promise((resolve, reject) => {
    image.onload = resolve;
    image.onerror = () => reject(new Error('image error'));
    image.src = url;
  });
  return image.naturalWidth + 'x' + image.naturalHeight;
)js";

framework::json::Value parse_outcome(const ScriptOutcome& outcome) {
  auto value = framework::json::parse(outcome.text);
  return value ? *value : framework::json::Value();
}

std::string text_of(const ScriptOutcome& outcome) {
  framework::json::Value value = parse_outcome(outcome);
  return value.is_string() ? value.as_string() : outcome.text;
}

class LocalFilePlayback : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "needs an X display (run under xvfb-run -a)";
    ASSERT_TRUE(Playback::get().ready()) << Playback::get().error();
  }
  Playback& playback() { return Playback::get(); }

  // Plays a little, seeks to 7 s and expects to read 7 s back.
  void expect_plays_and_seeks(const fs::path& path) {
    ScriptOutcome outcome = playback().run(kPlayAndSeek, asset_url(path), "");
    ASSERT_TRUE(outcome.ok) << path << ": " << outcome.text;
    framework::json::Value value = parse_outcome(outcome);
    ASSERT_TRUE(value.is_object()) << outcome.text;
    EXPECT_NEAR(value.find("duration")->as_double(), 10.0, 0.1) << path;
    EXPECT_NEAR(value.find("position")->as_double(), 7.0, 0.05) << path;
  }
};

TEST_F(LocalFilePlayback, VideoPlaysAndSeeksInEveryContainer) {
  for (const char* name : {"clip one.mp4", "clip.mov", "clip.webm"}) {
    expect_plays_and_seeks(playback().home() / "Videos" / name);
  }
}

TEST_F(LocalFilePlayback, VideoOutsideTheScopeIsRefusedUntilPicked) {
  const fs::path outside = playback().outside() / "clip.mp4";
  ScriptOutcome refused = playback().run(kPlayAndSeek, asset_url(outside), "");
  EXPECT_FALSE(refused.ok) << refused.text;
  EXPECT_NE(refused.text.find("media error"), std::string::npos) << refused.text;

  playback().scope().allow_picked(outside);
  expect_plays_and_seeks(outside);
}

TEST_F(LocalFilePlayback, FetchAndImagesFromThePageOrigin) {
  const fs::path clip = playback().home() / "Videos/clip one.mp4";
  const std::string size = std::to_string(fs::file_size(clip));
  const std::string url = asset_url(clip);
  const fs::path notes = playback().outside() / "notes.txt";
  struct Case {
    std::string url;
    std::string range;
    std::string answer;  // status, body length, Content-Range, Content-Type
  };
  const Case cases[] = {
      {url, "", "200 " + size + "  video/mp4"},
      {url, "bytes=0-99", "206 100 bytes 0-99/" + size + " video/mp4"},
      {url, "bytes=100-", "206 1024000 bytes 100-1024099/" + size + " video/mp4"},
      {url, "bytes=" + size + "-", "416 0 bytes */" + size + " text/plain"},
      {asset_url(playback().home() / "Videos/missing.mp4"), "", "404 0  text/plain"},
      {asset_url(playback().home() / "Videos/../../outside/notes.txt"), "", "403 0  text/plain"},
      {asset_url(notes), "", "403 0  text/plain"},
  };
  for (const Case& c : cases) {
    ScriptOutcome outcome = playback().run(kFetch, c.url, c.range);
    ASSERT_TRUE(outcome.ok) << c.url << " " << outcome.text;
    EXPECT_EQ(text_of(outcome), c.answer) << c.url << " " << c.range;
  }

  ScriptOutcome several = playback().run(kFetch, url, "bytes=0-0,-1");
  EXPECT_NE(text_of(several).find("206 "), std::string::npos) << several.text;
  EXPECT_NE(text_of(several).find("multipart/byteranges; boundary="), std::string::npos);

  ScriptOutcome image = playback().run(kImage, asset_url(playback().home() / "button.png"), "");
  EXPECT_EQ(text_of(image), "8x6") << image.text;

  // An empty file used to fail to load: its one piece "ended early".
  const fs::path empty = playback().home() / "empty.txt";
  { std::ofstream touch(empty); }
  EXPECT_EQ(text_of(playback().run(kFetch, asset_url(empty), "")), "200 0  text/plain");

  playback().scope().allow_picked(notes);
  EXPECT_EQ(text_of(playback().run(kFetch, asset_url(notes), "")), "200 12  text/plain");
}

}  // namespace
