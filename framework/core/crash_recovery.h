#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace framework {

// What a window does when the web process behind its page ends.
enum class CrashRecovery {
  // Load the page afresh: one crash should not leave a frozen window.
  reload,
  // A page that ends its process again at once would crash for ever: a plain page says so.
  error_page,
};

inline constexpr std::chrono::seconds kRepeatedCrashWindow{60};

// Reload, unless the previous end came less than a minute ago.
CrashRecovery recovery_after_web_process_end(
    std::optional<std::chrono::steady_clock::time_point> previous_end,
    std::chrono::steady_clock::time_point now);

// The plain page shown instead of a page that keeps crashing; the product name is escaped.
std::string crashed_page_html(std::string_view product_name);

}  // namespace framework
