#include <gtest/gtest.h>

#include "config/permission_list.h"

TEST(PermissionList, HoldsTheGrantedCommands) {
  auto list = korvi::config::build_permission_list();
  ASSERT_TRUE(list);
  std::size_t entries = 0;
  std::size_t doubled = 0;
  for (const auto& [identifier, granted] : *list) {
    entries += granted.size();
    if (granted.size() == 2) ++doubled;
    for (const auto& entry : granted) {
      EXPECT_EQ(entry.context, framework::CallerOrigin::Context::local);
      EXPECT_EQ(entry.windows.size(), 10u);
      EXPECT_TRUE(entry.webviews.empty());
    }
  }
  EXPECT_EQ(list->size(), 112u);
  EXPECT_EQ(entries, 119u);
  EXPECT_EQ(doubled, 7u);
}

TEST(PermissionList, WhatWindowsMayCall) {
  framework::AccessPolicy policy(*korvi::config::build_permission_list(), {}, false);
  const auto local = framework::CallerOrigin::local();
  auto allowed = [&](const char* identifier, const char* window) {
    return !policy.check_command_access(identifier, window, window, local).empty();
  };
  for (const char* window : {"main", "launcher", "video-window-", "video-window-42", "workflow-window-x",
                             "clip-editor-window", "video-export-settings-window"}) {
    for (const char* command : {"plugin:window|set_size", "plugin:sql|select", "plugin:sql|execute",
                                "plugin:webview|create_webview_window", "plugin:window|set_size_constraints",
                                "plugin:dialog|message", "plugin:dialog|open", "plugin:event|listen"}) {
      EXPECT_TRUE(allowed(command, window)) << command << " from " << window;
    }
  }
  for (const char* command : {"plugin:window|maximize", "plugin:window|set_min_size", "plugin:window|set_title",
                              "plugin:window|destroy", "plugin:window|start_dragging", "plugin:webview|create_webview",
                              "plugin:dialog|confirm", "plugin:sql", "export_single_clip"}) {
    EXPECT_FALSE(allowed(command, "main")) << command;
  }
  EXPECT_FALSE(allowed("plugin:window|show", "Main"));
  EXPECT_FALSE(allowed("plugin:window|show", "settings-window"));
}
