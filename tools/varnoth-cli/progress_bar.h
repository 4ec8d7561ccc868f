// Progress of a long task on the terminal: a bar on standard error once the
// task has run for a second, only when standard error is a terminal, so that
// a pipe or a file never receives it.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace varnoth {

class ProgressBar {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;
  using Draw = std::function<void(std::string_view)>;

  // what names the task on the bar ("counting"); drawn on standard error
  // when it is a terminal.
  explicit ProgressBar(std::string what);
  // The same, with the terminal, the clock and the drawing given.
  ProgressBar(std::string what, bool terminal, Clock clock, Draw draw);
  // Wipes the bar, when it was drawn, so that the output starts on a clean line.
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  // What the task calls now and then with its work done, of total; empty
  // when there is no terminal, so that the task need not report at all.
  std::function<void(uint64_t done, uint64_t total)> Callback();

  // The delay before the bar is drawn: a task that ends sooner shows nothing.
  static constexpr std::chrono::seconds DELAY{1};

 private:
  static constexpr uint64_t WIDTH = 40;
  std::string what_;
  bool terminal_;
  Clock clock_;
  Draw draw_;
  std::chrono::steady_clock::time_point began_;
  std::size_t drawnWidth_ = 0;
};

}  // namespace varnoth
