#include "framework/host/media_file_broker.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "framework/core/media_file_channel.h"
#include "framework/host/media_environment.h"
#include "tests/framework/support/temp_folder.h"

using framework::MediaFileStatus;
using framework::testing::TempFolder;
using framework::testing::write_file;
namespace fs = std::filesystem;

namespace {

std::string url_of(const fs::path& path) {
  std::string url = "asset://localhost/";
  for (char c : path.native()) url += c == '/' ? std::string("%2F") : std::string(1, c);
  return url;
}

TEST(MediaFileChannel, RequestLines) {
  EXPECT_EQ(framework::media_file_request_line("t0k", "asset://localhost/%2Fa"),
            "t0k asset://localhost/%2Fa\n");
  struct Case {
    const char* line;
    std::optional<std::string> url;
  };
  const Case cases[] = {
      {"secret asset://localhost/%2Fa\n", "asset://localhost/%2Fa"},
      {"secret asset://localhost/%2Fa", "asset://localhost/%2Fa"},
      {"wrong! asset://localhost/%2Fa\n", std::nullopt},
      {"secre asset://localhost/%2Fa\n", std::nullopt},
      {" asset://localhost/%2Fa\n", std::nullopt},
      {"secret\n", std::nullopt},
      {"secret \n", std::nullopt},
  };
  for (const Case& c : cases) {
    auto url = framework::read_media_file_request(c.line, "secret");
    ASSERT_EQ(url.has_value(), c.url.has_value()) << c.line;
    if (url) {
      EXPECT_EQ(*url, *c.url);
    }
  }
  EXPECT_FALSE(framework::read_media_file_request(" asset://localhost/%2Fa", ""));
}

TEST(MediaFileBroker, PassesDescriptorsOnlyForFilesInScopeAndTheRightToken) {
  TempFolder temp;
  const fs::path home = temp / "home";
  write_file(home / "clip.mp4", "clip bytes");
  write_file(temp / "outside/picked.mp4", "picked bytes");
  auto scope = std::make_shared<framework::LocalFileScope>(std::vector<std::string>{"$HOME/**"},
                                                           home.native());
  auto broker = framework::start_media_file_broker(scope);
  ASSERT_TRUE(broker.has_value()) << broker.error();
  const std::string socket = (*broker)->socket_path();
  const std::string token = (*broker)->token();
  const fs::path folder = (*broker)->folder();

  struct stat info {};
  ASSERT_EQ(::stat(folder.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_EQ(token.size(), 64u);

  auto file = framework::request_media_file(socket, token, url_of(home / "clip.mp4"));
  ASSERT_TRUE(file.has_value()) << file.error().message;
  char bytes[16] = {};
  EXPECT_EQ(::pread(file->get(), bytes, sizeof(bytes), 0), 10);
  EXPECT_STREQ(bytes, "clip bytes");
  // Read-only: the web process cannot change the file through it.
  EXPECT_LT(::write(file->get(), "x", 1), 0);

  struct Case {
    std::string token;
    std::string url;
    MediaFileStatus status;
  };
  const Case cases[] = {
      {token, url_of(temp / "outside/picked.mp4"), MediaFileStatus::refused},
      {token, url_of(home / "missing.mp4"), MediaFileStatus::missing},
      {token, "asset://elsewhere/x", MediaFileStatus::invalid},
      {std::string(64, '0'), url_of(home / "clip.mp4"), MediaFileStatus::refused},
      {"", url_of(home / "clip.mp4"), MediaFileStatus::refused},
  };
  for (const Case& c : cases) {
    auto refused = framework::request_media_file(socket, c.token, c.url);
    ASSERT_FALSE(refused.has_value()) << c.url;
    EXPECT_EQ(refused.error().status, c.status) << c.url << " " << refused.error().message;
  }

  scope->allow_picked(temp / "outside/picked.mp4");
  EXPECT_TRUE(framework::request_media_file(socket, token, url_of(temp / "outside/picked.mp4")));

  broker->reset();
  EXPECT_FALSE(fs::exists(folder));
  auto gone = framework::request_media_file(socket, token, url_of(home / "clip.mp4"));
  ASSERT_FALSE(gone.has_value());
  EXPECT_EQ(gone.error().status, MediaFileStatus::unavailable);
}

TEST(MediaEnvironment, SearchPathsAndProtocolLists) {
  EXPECT_EQ(framework::prepend_search_path(std::nullopt, "/p"), "/p");
  EXPECT_EQ(framework::prepend_search_path("", "/p"), "/p");
  EXPECT_EQ(framework::prepend_search_path("/a:/b", "/p"), "/p:/a:/b");
  EXPECT_EQ(framework::add_protocol(std::nullopt, "asset"), "asset");
  EXPECT_EQ(framework::add_protocol("blob", "asset"), "blob,asset");
  EXPECT_EQ(framework::add_protocol("blob,asset", "asset"), "blob,asset");
  EXPECT_EQ(framework::add_protocol("assets", "asset"), "assets,asset");
  auto candidates = framework::media_plugin_folder_candidates("/opt/app/bin", "app");
  ASSERT_EQ(candidates.size(), 2u);
  EXPECT_EQ(candidates[0], "/opt/app/bin/gstreamer-plugins");
  EXPECT_EQ(candidates[1], "/opt/app/lib/app/gstreamer-plugins");
}

}  // namespace
