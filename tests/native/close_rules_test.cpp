#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "src/close_rules.h"

namespace {

// Windows by label with their visibility (nullopt: the visibility query fails).
class FakeWindows : public framework::WindowRegistry {
 public:
  explicit FakeWindows(std::map<std::string, std::optional<bool>> windows) : windows_(std::move(windows)) {}

  std::vector<std::string> window_labels() const override {
    std::vector<std::string> labels;
    for (const auto& [label, _] : windows_) labels.push_back(label);
    return labels;
  }
  bool has_window(std::string_view label) const override { return windows_.contains(std::string(label)); }
  framework::Result<bool> is_visible(std::string_view label) const override {
    auto found = windows_.find(std::string(label));
    if (found == windows_.end() || !found->second) return std::unexpected(std::string("no answer"));
    return *found->second;
  }
  framework::Result<void> hide(std::string_view label) override { return record("hide " + std::string(label)); }
  framework::Result<void> show(std::string_view label) override { return record("show " + std::string(label)); }
  framework::Result<void> unminimize(std::string_view label) override {
    return record("unminimize " + std::string(label));
  }
  framework::Result<void> set_focus(std::string_view label) override { return record("focus " + std::string(label)); }
  void request_exit(int code) override { actions += "exit " + std::to_string(code) + ";"; }

  std::string actions;

 private:
  framework::Result<void> record(std::string action) {
    actions += action + ";";
    return std::unexpected(std::string("each failure is ignored"));
  }
  std::map<std::string, std::optional<bool>> windows_;
};

struct Case {
  const char* name;
  const char* closing;
  std::map<std::string, std::optional<bool>> windows;
  bool prevented;
  const char* actions;
};

}  // namespace

TEST(CloseRules, Table) {
  const Case cases[] = {
      {"main with a visible child stays", "main", {{"main", true}, {"register-feed-window", true}, {"launcher", false}}, true, ""},
      {"a minimised child still counts as visible", "main", {{"main", true}, {"matrix-window", true}}, true, ""},
      {"main gives way to the launcher", "main", {{"main", true}, {"launcher", false}}, true,
       "hide main;show launcher;unminimize launcher;focus launcher;"},
      {"a visible workflow window keeps main", "main", {{"main", true}, {"workflow-window-abc", true}}, true, ""},
      {"main without a launcher is only hidden", "main", {{"main", true}}, true, "hide main;"},
      {"an unknown visible window does not keep main", "main", {{"main", true}, {"settings-window", true}}, true,
       "hide main;"},
      {"the launcher ends the program", "launcher", {{"launcher", true}, {"main", true}, {"matrix-window", true}}, false,
       "exit 0;"},
      {"a video window never ends it", "video-window-1", {{"video-window-1", true}}, false, ""},
      {"the bare video prefix is a video window", "video-window-", {{"video-window-", true}}, false, ""},
      {"matrix closes while main shows", "matrix-window", {{"matrix-window", true}, {"main", true}}, false, ""},
      {"the last visible window ends it", "register-feed-window",
       {{"register-feed-window", true}, {"main", false}, {"launcher", false}}, false, "exit 0;"},
      {"a failed visibility query counts as hidden", "playlist-window",
       {{"playlist-window", true}, {"main", std::nullopt}}, false, "exit 0;"},
      {"the bare workflow prefix is known", "matrix-window", {{"matrix-window", true}, {"workflow-window-", true}},
       false, ""},
      {"an unknown window closes and ends it", "settings-window", {{"settings-window", true}, {"main", false}}, false,
       "exit 0;"},
      {"an unknown window does not keep others alive", "matrix-window",
       {{"matrix-window", true}, {"settings-window", true}}, false, "exit 0;"},
      {"labels differ by case", "Main", {{"Main", true}, {"launcher", false}}, false, "exit 0;"},
  };
  for (const Case& c : cases) {
    FakeWindows windows(c.windows);
    framework::WindowEvent event;
    korvi::handle_window_event(c.closing, event, windows);
    EXPECT_EQ(event.close_prevented, c.prevented) << c.name;
    EXPECT_EQ(windows.actions, c.actions) << c.name;
  }
}

TEST(CloseRules, IgnoresEveryOtherEvent) {
  FakeWindows windows({{"launcher", true}});
  framework::WindowEvent event{framework::WindowEvent::Kind::destroyed};
  korvi::handle_window_event("launcher", event, windows);
  EXPECT_EQ(windows.actions, "");
}
