// The progress bar, drawn over itself with carriage returns.
#include "tools/varnoth-cli/progress_bar.h"

#include <unistd.h>

#include <algorithm>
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
    // The name, the brackets, a space and "100%" beside the bar.
    const std::size_t beside = what_.size() + 8;
    const uint64_t width =
        std::clamp<uint64_t>(LINE > beside ? LINE - beside : 0, LEAST_WIDTH, WIDTH);
    const uint64_t filled = total == 0 ? width : done * width / total;
    Show(what_ + " [" + std::string(filled, '#') + std::string(width - filled, '.') + "] " +
         std::to_string(total == 0 ? 100 : done * 100 / total) + "%");
  };
}

void ProgressBar::Rename(std::string what) {
  what_ = std::move(what);
  if (terminal_ && clock_() - began_ >= DELAY) Show(what_);
}

void ProgressBar::Show(std::string line) {
  if (line == shown_) return;
  // Blanks over what a longer line before left.
  std::string drawn = "\r" + line;
  if (line.size() < drawnWidth_) drawn += std::string(drawnWidth_ - line.size(), ' ');
  drawnWidth_ = std::max(drawnWidth_, line.size());
  shown_ = std::move(line);
  draw_(drawn);
}

}  // namespace varnoth
