#pragma once

#include "framework/host/application.h"

namespace framework {

// Native message, open and save dialogs, shown without blocking the loop: the command answers
// when the dialog does. Its page script routes `window.alert` to the message dialog.
class DialogService : public Service {
 public:
  std::string name() const override { return "dialog"; }
  Result<void> setup(Application&, const json::Value&) override { return {}; }
  std::vector<std::string> page_start_scripts() const override;
  bool handle(Application& app, const std::string& command, CommandRequest& request) override;
};

}  // namespace framework
