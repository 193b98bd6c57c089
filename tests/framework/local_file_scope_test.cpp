#include "framework/core/local_file_scope.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "framework/core/glob_match.h"
#include "tests/framework/support/temp_folder.h"

using framework::glob_matches;
using framework::LocalFileScope;
using framework::parse_scope_pattern;
using framework::testing::TempFolder;
using framework::testing::write_file;
namespace fs = std::filesystem;

namespace {

const std::vector<std::string> kConfiguredScope = {"$HOME/**", "/Volumes/**"};

TEST(GlobMatch, Table) {
  struct Case {
    const char* pattern;
    const char* path;
    bool matches;
  };
  const Case cases[] = {
      {"**", "", true},
      {"**", "a/b/c.mp4", true},
      {"**", ".hidden/x", true},
      {"*", "", false},
      {"*", "a", true},
      {"*", "a/b", false},
      {"*.mp4", "clip.mp4", true},
      {"*.mp4", "clip.MP4", false},
      {"*.mp4", "dir/clip.mp4", false},
      {"**/*.mp4", "x/y/z.mp4", true},
      {"**/*.mp4", "z.mp4", true},
      {"a/**/b", "a/b", true},
      {"a/**/b", "a/x/y/b", true},
      {"a/**/b", "a/x/y/c", false},
      {"a/**", "a", true},
      {"a/**", "ab/c", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"?", "/", false},
      {"[ab].txt", "b.txt", true},
      {"[!ab].txt", "b.txt", false},
      {"[a-c]x", "bx", true},
      {"[a-c]x", "dx", false},
      {"[", "[", true},
      {"\\*", "*", true},
      {"\\*", "a", false},
      {"a*b*c", "aXbYc", true},
      {"a*b*c", "aXbY", false},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"/home/u/**", "/home/u/Videos/a.mp4", true},
      {"/home/u/**", "/home/uv/a.mp4", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(glob_matches(c.pattern, c.path), c.matches) << c.pattern << " ~ " << c.path;
  }
}

TEST(ScopePattern, SplitsLiteralRootFromGlob) {
  struct Case {
    const char* pattern;
    std::optional<std::string> home;
    std::optional<std::pair<std::string, std::string>> rule;
  };
  const Case cases[] = {
      {"$HOME/**", "/home/u", std::pair{"/home/u", "**"}},
      {"/Volumes/**", "/home/u", std::pair{"/Volumes", "**"}},
      {"$HOME/Videos/*.mp4", "/home/u", std::pair{"/home/u/Videos", "*.mp4"}},
      {"$HOME/a/**/b", "/home/u", std::pair{"/home/u/a", "**/b"}},
      {"/srv/clip.mp4", std::nullopt, std::pair{"/srv/clip.mp4", ""}},
      {"/**", std::nullopt, std::pair{"/", "**"}},
      // Without a home folder the home pattern names nothing.
      {"$HOME/**", std::nullopt, std::nullopt},
      {"$HOME/**", "relative", std::nullopt},
      {"$HOMEX/**", "/home/u", std::nullopt},
      {"videos/**", "/home/u", std::nullopt},
      // A home folder with glob characters in its name stays literal.
      {"$HOME/**", "/home/[u]*", std::pair{"/home/[u]*", "**"}},
  };
  for (const Case& c : cases) {
    auto rule = parse_scope_pattern(c.pattern, c.home);
    ASSERT_EQ(rule.has_value(), c.rule.has_value()) << c.pattern;
    if (!rule) continue;
    EXPECT_EQ(rule->root.native(), c.rule->first) << c.pattern;
    EXPECT_EQ(rule->glob, c.rule->second) << c.pattern;
  }
}

// A home folder with files, hidden files, and links that lead out of it; a folder beside it.
class ScopeFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temp.path().empty());
    write_file(home() / "Videos/game.mp4", "video");
    write_file(home() / ".cache/hidden.mp4", "video");
    write_file(outside() / "secret.mp4", "secret");
    write_file(outside() / "sub/deep.mp4", "deep");
    write_file(temp / "home-other/clip.mp4", "beside");
    write_file(temp / "outside-other/clip.mp4", "beside");
    fs::create_directory_symlink(outside(), home() / "link-out");
    fs::create_symlink(outside() / "secret.mp4", home() / "link-file.mp4");
    fs::create_directory_symlink(home(), temp / "home-link");
    fs::create_directory_symlink(home() / "Videos", outside() / "link-in");
  }
  fs::path home() const { return temp / "home"; }
  fs::path outside() const { return temp / "outside"; }

  TempFolder temp;
};

TEST_F(ScopeFolder, DecidesOnCanonicalPaths) {
  LocalFileScope scope(kConfiguredScope, home().native());
  struct Case {
    fs::path path;
    bool allowed;
  };
  const Case cases[] = {
      {home() / "Videos/game.mp4", true},
      {home() / ".cache/hidden.mp4", true},
      {home() / "./Videos//game.mp4", true},
      {home() / "missing.mp4", true},
      {home() / "Videos/../Videos/game.mp4", true},
      // Reached through a link from outside: the canonical path lies in the home folder.
      {outside() / "link-in/game.mp4", true},
      {home() / "../outside/secret.mp4", false},
      {home() / "Videos/../../outside/secret.mp4", false},
      {home() / "missing/../../outside/secret.mp4", false},
      {home() / "link-out/secret.mp4", false},
      {home() / "link-file.mp4", false},
      {outside() / "secret.mp4", false},
      {temp / "home-other/clip.mp4", false},
      {"/etc/passwd", false},
      {"Videos/game.mp4", false},
      {"", false},
      {fs::path(std::string(home() / "Videos/game.mp4") + std::string("\0x", 2)), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scope.allows(c.path), c.allowed) << c.path;
  }
  EXPECT_EQ(scope.resolve_allowed(outside() / "link-in/game.mp4"), home() / "Videos/game.mp4");
}

TEST_F(ScopeFolder, HomeReachedThroughALinkIsMadeCanonical) {
  LocalFileScope scope(kConfiguredScope, (temp / "home-link").native());
  EXPECT_TRUE(scope.allows(home() / "Videos/game.mp4"));
  EXPECT_TRUE(scope.allows(temp / "home-link/Videos/game.mp4"));
  EXPECT_FALSE(scope.allows(temp / "home-link/link-out/secret.mp4"));
}

TEST_F(ScopeFolder, WithoutAHomeFolderNothingBelowItIsAllowed) {
  LocalFileScope scope(kConfiguredScope, std::nullopt);
  EXPECT_FALSE(scope.allows(home() / "Videos/game.mp4"));
  EXPECT_TRUE(scope.allows("/Volumes/Disk/clip.mp4"));
}

TEST_F(ScopeFolder, PickedFilesAndFoldersAreAllowedForThisScopeOnly) {
  LocalFileScope scope(kConfiguredScope, home().native());
  ASSERT_FALSE(scope.allows(outside() / "secret.mp4"));

  scope.allow_picked(outside() / "secret.mp4");
  EXPECT_TRUE(scope.allows(outside() / "secret.mp4"));
  EXPECT_TRUE(scope.allows(home() / "link-file.mp4"));
  EXPECT_FALSE(scope.allows(outside() / "sub/deep.mp4"));

  scope.allow_picked(home() / "link-out/sub");
  EXPECT_TRUE(scope.allows(outside() / "sub/deep.mp4"));
  EXPECT_TRUE(scope.allows(outside() / "sub/later.mp4"));
  EXPECT_FALSE(scope.allows(outside() / "sub/../other.mp4"));

  // A file chosen in a save dialog does not exist yet when it is allowed.
  scope.allow_picked(temp / "exports/saved.mp4");
  EXPECT_TRUE(scope.allows(temp / "exports/saved.mp4"));
  EXPECT_FALSE(scope.allows(temp / "exports/other.mp4"));

  scope.allow_picked(outside());
  EXPECT_TRUE(scope.allows(outside() / "other.mp4"));
  EXPECT_FALSE(scope.allows(temp / "outside-other/clip.mp4"));

  // A new scope (the next run) knows nothing of what was picked.
  LocalFileScope next_run(kConfiguredScope, home().native());
  EXPECT_FALSE(next_run.allows(outside() / "secret.mp4"));
}

}  // namespace
