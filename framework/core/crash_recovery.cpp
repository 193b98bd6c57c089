#include "framework/core/crash_recovery.h"

namespace framework {

CrashRecovery recovery_after_web_process_end(
    std::optional<std::chrono::steady_clock::time_point> previous_end,
    std::chrono::steady_clock::time_point now) {
  if (previous_end && now - *previous_end < kRepeatedCrashWindow) return CrashRecovery::error_page;
  return CrashRecovery::reload;
}

std::string crashed_page_html(std::string_view product_name) {
  std::string name;
  for (char c : product_name) {
    switch (c) {
      case '&':
        name += "&amp;";
        break;
      case '<':
        name += "&lt;";
        break;
      case '>':
        name += "&gt;";
        break;
      case '"':
        name += "&quot;";
        break;
      default:
        name += c;
    }
  }
  return "<!doctype html><html><head><meta charset=\"utf-8\"><title>" + name +
         "</title></head><body style=\"font-family: sans-serif; background: #0b1220; color: "
         "#e5e7eb;"
         " padding: 40px\"><h1>" +
         name +
         "</h1><p>This window stopped working. Close it and open "
         "it again, or restart " +
         name + ".</p></body></html>";
}

}  // namespace framework
