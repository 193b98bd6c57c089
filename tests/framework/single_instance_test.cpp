#include "framework/host/single_instance.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "framework/core/folder_lease.h"
#include "tests/support/temp_folder.h"

namespace fs = std::filesystem;

// A second program on the same data folder used to run beside the first and lose its writes.
TEST(SingleInstance, TheSecondClaimOfAFolderAsksTheFirstToComeForward) {
  test_support::TempFolder folder("korvi-instance-");
  auto first = framework::SingleInstance::claim(folder / "data");
  ASSERT_TRUE(first) << first.error();
  ASSERT_TRUE((*first)->is_first());
  int requests = 0;
  (*first)->on_later_start([&] { ++requests; });

  auto second = framework::SingleInstance::claim(folder / "data");
  ASSERT_TRUE(second) << second.error();
  EXPECT_FALSE((*second)->is_first());
  std::atomic<int> answered{-1};
  std::thread asking([&] { answered = (*second)->ask_first_to_come_forward() ? 1 : 0; });
  // The first answers from its main loop; the ask gives up on its own after a bounded wait.
  while (answered < 0) g_main_context_iteration(nullptr, FALSE);
  asking.join();
  EXPECT_EQ(answered, 1);
  EXPECT_EQ(requests, 1);

  // Another folder is another program's.
  auto other = framework::SingleInstance::claim(folder / "other");
  ASSERT_TRUE(other);
  EXPECT_TRUE((*other)->is_first());

  // Once the first ends, the folder is free again.
  first->reset();
  auto after = framework::SingleInstance::claim(folder / "data");
  ASSERT_TRUE(after);
  EXPECT_TRUE((*after)->is_first());
}

// Folders of killed runs (the media broker's, an export's) were never removed.
TEST(FolderLease, OnlyFoldersNoRunHoldsAreRemoved) {
  test_support::TempFolder parent("korvi-lease-");
  for (const char* name : {"work-live", "work-dead", "other-dead"})
    fs::create_directory(parent / name);
  test_support::write_file(parent / "work-dead" / "socket", "");
  test_support::write_file(parent / "work-file", "not a folder");
  framework::UniqueFd live = framework::lease_folder(parent / "work-live");
  ASSERT_TRUE(live);
  EXPECT_FALSE(framework::lease_folder(parent / "work-live"));

  framework::remove_abandoned_folders(parent.path(), "work-");
  EXPECT_TRUE(fs::exists(parent / "work-live"));
  EXPECT_FALSE(fs::exists(parent / "work-dead"));
  EXPECT_TRUE(fs::exists(parent / "other-dead"));
  EXPECT_TRUE(fs::exists(parent / "work-file"));

  live.reset();
  framework::remove_abandoned_folders(parent.path(), "work-");
  EXPECT_FALSE(fs::exists(parent / "work-live"));
}
