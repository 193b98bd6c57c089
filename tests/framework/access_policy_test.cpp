#include <gtest/gtest.h>

#include "framework/core/access_policy.h"

using framework::AccessPolicy;
using framework::CallerOrigin;

namespace {

framework::PermissionEntry entry(std::initializer_list<const char*> windows) {
  framework::PermissionEntry e;
  for (const char* w : windows) e.windows.push_back(*framework::GlobPattern::compile(w));
  return e;
}

AccessPolicy sample_policy() {
  framework::PermissionList list;
  list["plugin:window|show"].push_back(entry({"main", "video-window-*"}));
  list["plugin:window|outer_size"].push_back(entry({"main"}));
  list["plugin:window|outer_size"].push_back(entry({"main"}));
  return AccessPolicy(std::move(list), {}, false);
}

}  // namespace

TEST(GlobPattern, MatchesWholeTexts) {
  struct Case {
    const char* pattern;
    const char* text;
    bool matches;
  };
  const Case cases[] = {
      {"video-window-*", "video-window-", true},  {"video-window-*", "video-window-abc", true},
      {"video-window-*", "video-window", false},  {"main", "Main", false},
      {"main", "main ", false},                   {"a?c", "abc", true},
      {"a?c", "ac", false},                       {"[ab]x", "bx", true},
      {"[!ab]x", "bx", false},                    {"[a-c]*", "c-window", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(framework::GlobPattern::compile(c.pattern)->matches(c.text), c.matches) << c.pattern << " " << c.text;
  }
  EXPECT_FALSE(framework::GlobPattern::compile("[ab"));
}

TEST(AccessPolicy, Classification) {
  auto name = framework::classify_command("plugin:window|set_size");
  EXPECT_TRUE(name.is_plugin);
  EXPECT_EQ(name.module, "window");
  EXPECT_EQ(name.command, "set_size");
  EXPECT_EQ(framework::classify_command("plugin:sql").command, "");
  EXPECT_FALSE(framework::classify_command("Plugin:window|show").is_plugin);
}

TEST(AccessPolicy, Decisions) {
  AccessPolicy policy = sample_policy();
  struct Case {
    const char* identifier;
    const char* window;
    CallerOrigin origin;
    AccessPolicy::Verdict verdict;
  };
  const auto local = CallerOrigin::local();
  const auto remote = CallerOrigin::remote("asset://localhost/%2Fhome%2Fu%2Fevil.html");
  const Case cases[] = {
      {"plugin:window|show", "main", local, AccessPolicy::Verdict::plugin_command},
      {"plugin:window|show", "video-window-", local, AccessPolicy::Verdict::plugin_command},
      {"plugin:window|show", "Main", local, AccessPolicy::Verdict::refused},
      {"plugin:window|show", "main", remote, AccessPolicy::Verdict::refused},
      {"plugin:window|maximize", "main", local, AccessPolicy::Verdict::refused},
      {"export_single_clip", "settings-window", local, AccessPolicy::Verdict::own_command},
      {"export_single_clip", "main", remote, AccessPolicy::Verdict::refused},
      {"Plugin:window|show", "main", local, AccessPolicy::Verdict::own_command},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(policy.decide(c.identifier, c.window, c.window, c.origin).verdict, c.verdict)
        << c.identifier << " from " << c.window;
  }
  auto doubled = policy.decide("plugin:window|outer_size", "main", "main", local);
  EXPECT_EQ(doubled.entries.size(), 2u);
  EXPECT_EQ(framework::refused_by_acl_message("plugin:window|show"), "Command plugin:window|show not allowed by ACL");
  EXPECT_EQ(framework::command_not_found_message("App_info"), "Command App_info not found");
}
