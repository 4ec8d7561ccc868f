// The progress bar: drawn on a terminal once a task has run for a second,
// never elsewhere, and wiped at the end so the output starts on a clean line.
#include "tools/varnoth-cli/progress_bar.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace varnoth {
namespace {

using std::chrono::milliseconds;

struct Screen {
  std::chrono::steady_clock::time_point now{};
  std::string drawn;
};

std::unique_ptr<ProgressBar> BarOn(Screen& screen, bool terminal) {
  return std::make_unique<ProgressBar>(
      "walking", terminal, [&screen] { return screen.now; },
      [&screen](std::string_view text) { screen.drawn += text; });
}

TEST(ProgressBar, DrawnOnATerminalAfterASecondAndWipedAtTheEnd) {
  Screen screen;
  auto bar = BarOn(screen, true);
  const auto report = bar->Callback();
  ASSERT_TRUE(report);
  screen.now += milliseconds(999);
  report(10, 40);
  EXPECT_EQ(screen.drawn, "") << "a task that ends within a second shows nothing";
  screen.now += milliseconds(1);
  report(10, 40);
  const std::string quarter = "\rwalking [" + std::string(10, '#') + std::string(30, '.') + "] 25%";
  EXPECT_EQ(screen.drawn, quarter);
  report(40, 40);
  const std::string full = "\rwalking [" + std::string(40, '#') + "] 100%";
  EXPECT_EQ(screen.drawn, quarter + full);
  bar.reset();
  EXPECT_EQ(screen.drawn, quarter + full + "\r" + std::string(full.size() - 1, ' ') + "\r");
}

TEST(ProgressBar, QuietWhenNotATerminal) {
  Screen screen;
  auto bar = BarOn(screen, false);
  EXPECT_FALSE(bar->Callback());
  bar->Rename("counting");
  bar.reset();
  EXPECT_EQ(screen.drawn, "");
}

// A task of several parts on one bar: the second counts from the task's
// start, a new part's name shows at once and blanks what a longer line left,
// and a count that draws nothing new is not drawn again.
TEST(ProgressBar, NamesEachPartOfOneTaskOnTheSameLine) {
  Screen screen;
  auto bar = BarOn(screen, true);
  const auto report = bar->Callback();
  screen.now += milliseconds(600);
  bar->Rename("counting the long way round");
  report(1, 2);
  EXPECT_EQ(screen.drawn, "") << "within the task's first second";
  screen.now += milliseconds(400);
  report(1, 2);
  const std::string half =
      "\rcounting the long way round [" + std::string(20, '#') + std::string(20, '.') + "] 50%";
  EXPECT_EQ(screen.drawn, half);
  report(1, 2);
  report(201, 400);  // still 50%
  EXPECT_EQ(screen.drawn, half) << "the same line drawn again";
  bar->Rename("checking");
  const std::string named = "\rchecking" + std::string(half.size() - 1 - 8, ' ');
  EXPECT_EQ(screen.drawn, half + named);
  bar.reset();
  EXPECT_EQ(screen.drawn, half + named + "\r" + std::string(half.size() - 1, ' ') + "\r");
}

// However long the name, the line fits a terminal of 80 columns, so that the
// carriage return takes it back whole.
TEST(ProgressBar, ALongNameShortensTheBar) {
  for (const std::size_t length :
       {std::size_t{10}, std::size_t{40}, std::size_t{60}, std::size_t{100}}) {
    Screen screen;
    auto bar = std::make_unique<ProgressBar>(
        std::string(length, 'n'), true, [&screen] { return screen.now; },
        [&screen](std::string_view text) { screen.drawn += text; });
    screen.now += std::chrono::seconds(1);
    bar->Callback()(3, 4);
    const std::size_t open = screen.drawn.find(" [");
    const std::size_t close = screen.drawn.find("] ");
    ASSERT_NE(close, std::string::npos) << length;
    const std::size_t width = close - open - 2;
    EXPECT_EQ(screen.drawn.substr(open + 2, width),
              std::string(width * 3 / 4, '#') + std::string(width - width * 3 / 4, '.'))
        << length;
    EXPECT_GE(width, 10u) << length;
    if (length <= 60) {
      EXPECT_LE(screen.drawn.size() - 1, 79u) << length;
      EXPECT_EQ(width, std::min<std::size_t>(40, 79 - length - 8)) << length;
    }
  }
}

}  // namespace
}  // namespace varnoth
