#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "framework/json/json_value.h"

namespace framework {

// The arguments of a command as a page sent them: a JSON value (an object for every ordinary
// call) or raw bytes.
using CommandPayload = std::variant<json::Value, std::vector<std::uint8_t>>;

// Takes exactly one answer for one command request. Copies share one state; it may be answered
// from any thread (the sender posts the answer to the page through the main loop). A reply whose
// last copy goes away unanswered rejects the page's call, so no promise is left hanging.
class Reply {
 public:
  using Sender = std::function<void(bool ok, json::Value value)>;

  Reply() = default;
  explicit Reply(Sender sender) : state_(std::make_shared<State>(std::move(sender))) {}

  void resolve(json::Value value) const { send(true, std::move(value)); }
  void reject(json::Value value) const { send(false, std::move(value)); }
  void reject_with(std::string message) const { send(false, json::Value(std::move(message))); }
  bool answered() const { return state_ && state_->answered.load(); }

 private:
  struct State {
    explicit State(Sender s) : sender(std::move(s)) {}
    ~State() {
      if (!answered.exchange(true) && sender) sender(false, json::Value("command ended without an answer"));
    }
    Sender sender;
    std::atomic<bool> answered{false};
  };
  void send(bool ok, json::Value value) const {
    if (!state_ || state_->answered.exchange(true)) return;
    state_->sender(ok, std::move(value));
  }
  std::shared_ptr<State> state_;
};

// One command call of a page, as the framework hands it to a handler.
struct CommandRequest {
  std::string name;
  CommandPayload payload;
  std::string window_label;
  Reply reply;
};

}  // namespace framework
