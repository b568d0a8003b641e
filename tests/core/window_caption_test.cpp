#include "core/window_caption.h"

#include <gtest/gtest.h>

namespace zarvo {
namespace {

// Every window's caption, its print job's name and zrvtool's heading come from here: a changed
// prefix or separator changes them all at once.
TEST(WindowCaption, NameCaptionAndJobOfEveryKindOfWindow) {
  const struct {
    std::string_view name;
    const char* windowName;
    const char* caption;
    const char* job;
  } cases[] = {
      {kMainWindowName, "Zarvo", "Zarvo - C:\\DEPOT.ZRV", "Zarvo - "},
      {kCardWindowName, "Zarvo-Card", "Zarvo-Card - C:\\DEPOT.ZRV", "Zarvo - Card"},
      {kSumStatisticsWindowName, "Zarvo-Sum Statistics", "Zarvo-Sum Statistics - C:\\DEPOT.ZRV",
       "Zarvo - Sum Statistics"},
      {kDividendsPieWindowName, "Zarvo-Current Year Dividends",
       "Zarvo-Current Year Dividends - C:\\DEPOT.ZRV", "Zarvo - Current Year Dividends"},
      {kHelpWindowName, "Zarvo-Help", "Zarvo-Help - C:\\DEPOT.ZRV", "Zarvo - Help"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.windowName);
    EXPECT_EQ(windowName(c.name), c.windowName);
    EXPECT_EQ(windowCaption(c.name, "C:\\DEPOT.ZRV"), c.caption);
    EXPECT_EQ(printJobName(c.name), c.job);
  }
  // The main window without a file, as the program starts.
  EXPECT_EQ(windowCaption(kMainWindowName, ""), "Zarvo - ");
}

} // namespace
} // namespace zarvo
