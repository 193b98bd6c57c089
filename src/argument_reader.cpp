#include "src/argument_reader.h"

namespace korvi {

std::string ArgumentReader::wrap(std::string_view key, std::string_view detail) const {
  return "invalid args `" + std::string(key) + "` for command `" + command_ + "`: " + std::string(detail);
}

Result<const Value*> ArgumentReader::lookup(std::string_view key, bool optional) const {
  if (!std::holds_alternative<Value>(payload_)) {
    return std::unexpected(wrap(key, "command " + command_ + " expected a value for key " + std::string(key) +
                                         " but the IPC call used a bytes payload"));
  }
  const Value* value = std::get<Value>(payload_).find(key);
  if (value == nullptr && !optional) {
    return std::unexpected(wrap(key, "command " + command_ + " missing required key " + std::string(key)));
  }
  return value;
}

}  // namespace korvi
