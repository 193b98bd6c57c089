#include "framework/core/file_filter_pattern.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

TEST(FileFilterPattern, EachLetterMatchesEitherCase) {
  struct Case {
    const char* extension;
    const char* pattern;
  };
  const Case cases[] = {
      {"mp4", "*.[mM][pP]4"},
      {"MOV", "*.[mM][oO][vV]"},
      {"tar.gz", "*.[tT][aA][rR].[gG][zZ]"},
      {"*", "*"},
      {"a*?[]", "*.[aA][*][?][[][]]"},
      {"", "*."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(framework::extension_filter_pattern(c.extension), c.pattern) << c.extension;
  }
}

// Fault guarded: GTK compares filter patterns by case, so a camera's GAME01.MP4 was hidden under
// a "Video" filter of mp4, mov and webm.
TEST(FileFilterPattern, GtkShowsCameraFileNamesUnderTheFilter) {
  GtkFileFilter* filter = gtk_file_filter_new();
  g_object_ref_sink(filter);
  for (const char* extension : {"mp4", "mov", "webm"}) {
    gtk_file_filter_add_pattern(filter, framework::extension_filter_pattern(extension).c_str());
  }
  const auto shown = [filter](const char* name) {
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    return gtk_file_filter_filter(filter, &info) == TRUE;
  };
  EXPECT_TRUE(shown("GAME01.MP4"));
  EXPECT_TRUE(shown("game01.mp4"));
  EXPECT_TRUE(shown("Practice.Mov"));
  EXPECT_TRUE(shown("clip.WEBM"));
  EXPECT_FALSE(shown("GAME01.MP3"));
  EXPECT_FALSE(shown("notes.txt"));
  EXPECT_FALSE(shown("mp4"));
  g_object_unref(filter);
}
