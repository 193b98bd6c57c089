#include "framework/core/local_file_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "framework/core/local_file_request.h"
#include "tests/framework/support/temp_folder.h"

using framework::LocalFileRefusal;
using framework::testing::TempFolder;
using framework::testing::write_file;
namespace fs = std::filesystem;

namespace {

std::string url_of(const fs::path& path) {
  std::string url(framework::local_file_url_prefix);
  for (unsigned char c : path.native()) {
    if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
      url += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof(escaped), "%%%02X", c);
      url += escaped;
    }
  }
  return url;
}

TEST(OpenLocalFile, RefusesBeforeItLooksAndAnswersOnlyRegularFiles) {
  TempFolder temp;
  const fs::path home = temp / "home";
  write_file(home / "clip one.mp4", "0123456789");
  write_file(temp / "outside/secret.mp4", "secret");
  fs::create_directories(home / "folder.mp4");
  ASSERT_EQ(::mkfifo((home / "pipe.mp4").c_str(), 0600), 0);
  fs::create_symlink(temp / "outside/secret.mp4", home / "link.mp4");
  framework::LocalFileScope scope({"$HOME/**"}, home.native());

  auto opened = framework::open_local_file(scope, url_of(home / "clip one.mp4"));
  ASSERT_TRUE(opened.has_value());
  EXPECT_EQ(opened->size, 10u);
  EXPECT_EQ(opened->path, home / "clip one.mp4");
  char first[4] = {};
  EXPECT_EQ(::pread(opened->file.get(), first, 3, 0), 3);
  EXPECT_STREQ(first, "012");

  struct Case {
    std::string url;
    LocalFileRefusal refusal;
    int status;
  };
  const Case cases[] = {
      {url_of(home / "missing.mp4"), LocalFileRefusal::missing, 404},
      {url_of(home / "folder.mp4"), LocalFileRefusal::missing, 404},
      // A FIFO would block a plain open; it is no file to answer.
      {url_of(home / "pipe.mp4"), LocalFileRefusal::missing, 404},
      {url_of(temp / "outside/secret.mp4"), LocalFileRefusal::outside_scope, 403},
      {url_of(temp / "outside/missing.mp4"), LocalFileRefusal::outside_scope, 403},
      {url_of(home / "link.mp4"), LocalFileRefusal::outside_scope, 403},
      {url_of(home / "../outside/secret.mp4"), LocalFileRefusal::outside_scope, 403},
      {"asset://elsewhere/x", LocalFileRefusal::bad_url, 400},
      // A NUL would cut the path the system opens short of the path the scope judged.
      {url_of(home / "clip one.mp4") + "%00.txt", LocalFileRefusal::bad_url, 400},
  };
  for (const Case& c : cases) {
    auto refused = framework::open_local_file(scope, c.url);
    ASSERT_FALSE(refused.has_value()) << c.url;
    EXPECT_EQ(refused.error(), c.refusal) << c.url;
    EXPECT_EQ(framework::status_for(refused.error()), c.status) << c.url;
  }
}

}  // namespace
