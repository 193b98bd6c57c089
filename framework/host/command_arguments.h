#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/command.h"
#include "framework/host/window_options.h"
#include "framework/result.h"

namespace framework {

// Reads the JSON arguments of a framework or service command by key. Errors read
// "invalid args `<key>` for command `<command>`: <detail>".
class CommandArguments {
 public:
  explicit CommandArguments(const CommandRequest& request);

  Result<std::string> text(std::string_view key) const;
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  // A text that names a file: one that holds U+0000 is refused (the system would read less).
  Result<std::optional<std::string>> optional_path(std::string_view key) const;
  Result<double> number(std::string_view key) const;
  Result<std::optional<double>> optional_number(std::string_view key) const;
  Result<bool> boolean(std::string_view key) const;
  Result<std::optional<bool>> optional_boolean(std::string_view key) const;
  // The value under the key, null when absent.
  json::Value value(std::string_view key) const;
  const json::Value* find(std::string_view key) const;
  Result<WindowOptions> window_options(std::string_view key) const;

  std::string error(std::string_view key, std::string_view detail) const;

 private:
  std::string command_;
  const json::Value* args_ = nullptr;
};

}  // namespace framework
