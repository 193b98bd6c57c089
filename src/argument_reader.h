#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/command.h"
#include "src/commands/record_reader.h"

namespace korvi {

// Reads the arguments of one command by key. Every error reads
//   invalid args `<key>` for command `<command>`: <detail>
// Missing keys and JSON null are absent for an optional argument.
class ArgumentReader {
 public:
  ArgumentReader(std::string_view command, const framework::CommandPayload& payload)
      : command_(command), payload_(payload) {}

  Result<std::string> text(std::string_view key) const { return required(key, read_text); }
  Result<std::string> path(std::string_view key) const { return required(key, read_path); }
  Result<std::optional<std::string>> optional_text(std::string_view key) const {
    return optional(key, read_text);
  }
  Result<double> number(std::string_view key) const { return required(key, read_real); }

  template <class T>
  Result<T> required(std::string_view key,
                     const std::function<Result<T>(const Value&)>& read) const {
    auto value = lookup(key, false);
    if (!value) return std::unexpected(std::move(value.error()));
    auto read_value = read(**value);
    if (!read_value) return std::unexpected(wrap(key, read_value.error()));
    return read_value;
  }

  template <class T>
  Result<T> required(std::string_view key, Result<T> (*read)(const Value&)) const {
    return required<T>(key, std::function<Result<T>(const Value&)>(read));
  }

  template <class T>
  Result<std::optional<T>> optional(std::string_view key,
                                    const std::function<Result<T>(const Value&)>& read) const {
    auto value = lookup(key, true);
    if (!value) return std::unexpected(std::move(value.error()));
    if (*value == nullptr || (*value)->is_null()) return std::optional<T>();
    auto read_value = read(**value);
    if (!read_value) return std::unexpected(wrap(key, read_value.error()));
    return std::optional<T>(std::move(*read_value));
  }

  template <class T>
  Result<std::optional<T>> optional(std::string_view key, Result<T> (*read)(const Value&)) const {
    return optional<T>(key, std::function<Result<T>(const Value&)>(read));
  }

  std::string wrap(std::string_view key, std::string_view detail) const;

 private:
  // The value under key; nullptr when it is absent and may be. An error when it is absent and
  // required, or when the call carried bytes instead of JSON.
  Result<const Value*> lookup(std::string_view key, bool optional) const;

  std::string command_;
  const framework::CommandPayload& payload_;
};

}  // namespace korvi
