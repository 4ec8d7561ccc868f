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
  bar.reset();
  EXPECT_EQ(screen.drawn, "");
}

}  // namespace
}  // namespace varnoth
