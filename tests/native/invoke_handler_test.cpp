#include <gtest/gtest.h>

#include "src/command_table.h"
#include "tests/native/support/test_app_handle.h"

using framework::json::Value;
using korvi::testing::call_command;

TEST(InvokeHandler, AppInfoIgnoresArgumentsAndKeepsKeyOrder) {
  korvi::testing::TestAppHandle app;
  for (auto payload : {framework::CommandPayload(Value::object({{"extra", 1}})), framework::CommandPayload(Value())}) {
    auto outcome = call_command(app, "app_info", payload);
    ASSERT_TRUE(outcome);
    EXPECT_TRUE(outcome->ok);
    EXPECT_EQ(framework::json::write(outcome->value), R"({"name":"Korvi","version":"0.4.2"})");
  }
}

TEST(InvokeHandler, NamesMatchByteForByte) {
  korvi::testing::TestAppHandle app;
  for (const char* name : {"App_info", "app_info ", " app_info", "app_inf", ""}) {
    EXPECT_FALSE(call_command(app, name, Value::object({}))) << name;
  }
}
