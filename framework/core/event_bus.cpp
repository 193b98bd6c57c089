#include "framework/core/event_bus.h"

#include <algorithm>

namespace framework {

std::uint64_t EventBus::listen(std::string event, std::optional<std::string> target, std::string window,
                               std::uint64_t handler) {
  std::uint64_t id = next_id_++;
  listeners_.push_back(Listener{id, std::move(event), std::move(target), std::move(window), handler});
  return id;
}

void EventBus::unlisten(std::string_view window, std::uint64_t id) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.id == id && l.window == window; });
}

void EventBus::forget_window(std::string_view window) {
  std::erase_if(listeners_, [&](const Listener& l) { return l.window == window; });
}

std::vector<EventBus::Delivery> EventBus::deliveries(std::string_view event,
                                                     const std::optional<std::string>& target) const {
  std::vector<Delivery> out;
  for (const Listener& l : listeners_) {
    if (l.event != event) continue;
    if (l.target && target && *l.target != *target) continue;
    if (l.target && !target) continue;
    out.push_back(Delivery{l.window, l.handler, l.id});
  }
  return out;
}

}  // namespace framework
