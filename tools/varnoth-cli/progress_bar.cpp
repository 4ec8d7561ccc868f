// The progress bar, drawn over itself with carriage returns.
#include "tools/varnoth-cli/progress_bar.h"

#include <unistd.h>

#include <cstdio>

namespace varnoth {

ProgressBar::ProgressBar(std::string what)
    : ProgressBar(
          std::move(what), isatty(STDERR_FILENO) == 1,
          [] { return std::chrono::steady_clock::now(); },
          [](std::string_view text) {
            // A bar that cannot be drawn is no reason to fail the task.
            std::fwrite(text.data(), 1, text.size(), stderr);
            std::fflush(stderr);
          }) {}

ProgressBar::ProgressBar(std::string what, bool terminal, Clock clock, Draw draw)
    : what_(std::move(what)),
      terminal_(terminal),
      clock_(std::move(clock)),
      draw_(std::move(draw)),
      began_(clock_()) {}

ProgressBar::~ProgressBar() {
  if (drawnWidth_ > 0) draw_("\r" + std::string(drawnWidth_, ' ') + "\r");
}

std::function<void(uint64_t, uint64_t)> ProgressBar::Callback() {
  if (!terminal_) return {};
  return [this](uint64_t done, uint64_t total) {
    if (clock_() - began_ < DELAY) return;
    done = std::min(done, total);
    const uint64_t filled = total == 0 ? WIDTH : done * WIDTH / total;
    const std::string bar = what_ + " [" + std::string(filled, '#') +
                            std::string(WIDTH - filled, '.') + "] " +
                            std::to_string(total == 0 ? 100 : done * 100 / total) + "%";
    drawnWidth_ = std::max(drawnWidth_, bar.size());
    draw_("\r" + bar);
  };
}

}  // namespace varnoth
