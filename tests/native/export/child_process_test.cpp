#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>

#include "src/commands/export/child_process.h"

namespace ex = korvi::export_video;

TEST(ChildProcess, PassesArgumentsVerbatimAndCapturesBothStreams) {
  auto printed = ex::run_process("printf", {"%s|", "a b", "'c'", "$HOME", "*", ""});
  ASSERT_TRUE(printed) << printed.error();
  EXPECT_EQ(printed->exit_code, 0);
  EXPECT_EQ(printed->standard_output, "a b|'c'|$HOME|*||");

  auto failed = ex::run_process("sh", {"-c", "echo out; echo err >&2; exit 3"});
  ASSERT_TRUE(failed);
  EXPECT_FALSE(failed->succeeded());
  EXPECT_EQ(failed->exit_code, 3);
  EXPECT_EQ(failed->standard_output, "out\n");
  EXPECT_EQ(failed->standard_error, "err\n");
}

TEST(ChildProcess, StandardInputIsClosedAndLargeOutputsDoNotBlock) {
  // A child that reads its input must see the end at once rather than wait for a terminal.
  auto cat = ex::run_process("cat", {});
  ASSERT_TRUE(cat);
  EXPECT_TRUE(cat->succeeded());
  EXPECT_EQ(cat->standard_output, "");

  auto both =
      ex::run_process("sh", {"-c", "head -c 3000000 /dev/zero >&2; head -c 2000000 /dev/zero"});
  ASSERT_TRUE(both);
  EXPECT_EQ(both->standard_error.size(), 3000000u);
  EXPECT_EQ(both->standard_output.size(), 2000000u);

  auto killed = ex::run_process("sh", {"-c", "kill -9 $$"});
  ASSERT_TRUE(killed);
  EXPECT_FALSE(killed->succeeded());
}

TEST(ChildProcess, AProgramThatCannotStartIsAnError) {
  auto missing = ex::run_process("korvi-no-such-program", {"-version"});
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory");
  auto folder = ex::run_process("/", {});
  ASSERT_FALSE(folder);
  EXPECT_EQ(folder.error(), "Permission denied");
}

TEST(ChildProcess, StartsWithNoSignalsBlocked) {
  // Worker threads may block signals; FFmpeg must still be stoppable as usual.
  sigset_t blocked, previous;
  sigemptyset(&blocked);
  sigaddset(&blocked, SIGTERM);
  sigaddset(&blocked, SIGINT);
  ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &blocked, &previous), 0);
  auto status = ex::run_process("grep", {"SigBlk", "/proc/self/status"});
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  ASSERT_TRUE(status);
  EXPECT_EQ(status->standard_output, "SigBlk:\t0000000000000000\n");
}
