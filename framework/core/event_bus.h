#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/json/json_value.h"

namespace framework {

// Who listens to which application event. A listener belongs to one page of one window and is
// answered by calling the page's registered handler.
class EventBus {
 public:
  struct Listener {
    std::uint64_t id;
    std::string event;
    std::optional<std::string> target;  // only events aimed at this window label
    std::string window;                 // the listening page's window
    std::uint64_t handler;              // the page's callback id
  };
  struct Delivery {
    std::string window;
    std::uint64_t handler;
    std::uint64_t listener_id;
  };

  std::uint64_t listen(std::string event, std::optional<std::string> target, std::string window, std::uint64_t handler);
  void unlisten(std::string_view window, std::uint64_t id);
  // A page went away (navigation or closed window): its listeners go with it.
  void forget_window(std::string_view window);
  // The listeners an event reaches. An event without a target reaches every listener of that
  // name; an event with a target reaches listeners without a target filter and those whose
  // filter is that target.
  std::vector<Delivery> deliveries(std::string_view event, const std::optional<std::string>& target) const;

 private:
  std::uint64_t next_id_ = 1;
  std::vector<Listener> listeners_;
};

}  // namespace framework
