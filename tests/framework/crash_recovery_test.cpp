#include "framework/core/crash_recovery.h"

#include <gtest/gtest.h>

using framework::CrashRecovery;
using namespace std::chrono_literals;

TEST(CrashRecovery, ReloadsUnlessThePageEndedLessThanAMinuteAgo) {
  const auto now = std::chrono::steady_clock::now();
  const std::pair<std::optional<std::chrono::steady_clock::time_point>, CrashRecovery> cases[] = {
      {std::nullopt, CrashRecovery::reload}, {now - 61s, CrashRecovery::reload},
      {now - 60s, CrashRecovery::reload},    {now - 59s, CrashRecovery::error_page},
      {now - 1s, CrashRecovery::error_page},
  };
  for (const auto& [previous, expected] : cases)
    EXPECT_EQ(framework::recovery_after_web_process_end(previous, now), expected);
}

TEST(CrashRecovery, ErrorPageNamesTheProgramEscaped) {
  const std::string page = framework::crashed_page_html("Korvi <&>");
  EXPECT_NE(page.find("<h1>Korvi &lt;&amp;&gt;</h1>"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
}
