#pragma once

#include <string_view>

#include "framework/core/window_registry.h"

namespace korvi {

bool is_child_label(std::string_view label);
bool is_known_label(std::string_view label);

// The one window-event listener: decides what a close request does to the window and whether
// the application ends with it. Every other event is ignored.
void handle_window_event(std::string_view label, framework::WindowEvent& event, framework::WindowRegistry& windows);

}  // namespace korvi
