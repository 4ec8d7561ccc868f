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
  // A report that would draw the same as the last is not drawn again.
  std::function<void(uint64_t done, uint64_t total)> Callback();

  // Names the next part of the task, keeping the time the task began: past
  // the delay the new name is shown at once, alone until the part reports.
  void Rename(std::string what);
  // Whether there is a terminal to draw on.
  bool OnTerminal() const { return terminal_; }

  // The delay before the bar is drawn: a task that ends sooner shows nothing.
  static constexpr std::chrono::seconds DELAY{1};

 private:
  static constexpr uint64_t WIDTH = 40;
  // A line any wider would wrap on a terminal of 80 columns, and the
  // carriage return would no longer take it back: a long name shortens the bar.
  static constexpr std::size_t LINE = 79;
  static constexpr uint64_t LEAST_WIDTH = 10;
  void Show(std::string line);
  std::string what_;
  bool terminal_;
  Clock clock_;
  Draw draw_;
  std::chrono::steady_clock::time_point began_;
  std::size_t drawnWidth_ = 0;
  std::string shown_;
};

}  // namespace varnoth
