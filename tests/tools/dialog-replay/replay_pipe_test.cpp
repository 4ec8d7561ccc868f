// dialog-replay on live pipes, as a driving program uses it: every dump
// arrives whole, with its line end, before the next action is even sent.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>
#include <string>

namespace varnoth {
namespace {

// The dialog-replay process with both ends of its standard streams held.
class LiveReplay {
 public:
  LiveReplay() {
    int in[2];
    int out[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
    child_ = fork();
    if (child_ == 0) {
      if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0) _exit(126);
      execl(VARNOTH_DIALOG_REPLAY, VARNOTH_DIALOG_REPLAY, "--seed", "1", "-",
            static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    toReplay_ = in[1];
    fromReplay_ = out[0];
  }
  ~LiveReplay() {
    if (toReplay_ >= 0) close(toReplay_);
    if (fromReplay_ >= 0) close(fromReplay_);
    if (child_ > 0 && !ended_) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
  }
  LiveReplay(const LiveReplay&) = delete;
  LiveReplay& operator=(const LiveReplay&) = delete;

  bool Started() const { return child_ > 0; }

  void Send(const std::string& lines) {
    ASSERT_EQ(write(toReplay_, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
  }

  // The next line and its line end, or what came before nothing more did:
  // a dump left in a buffer never comes while the replay waits for input.
  std::string NextLine() {
    std::string line;
    while (line.empty() || line.back() != '\n') {
      pollfd ready{fromReplay_, POLLIN, 0};
      if (poll(&ready, 1, 20000) != 1) break;
      char c = 0;
      if (read(fromReplay_, &c, 1) != 1) break;
      line.push_back(c);
    }
    return line;
  }

  // The exit status once the script has ended.
  int End() {
    close(toReplay_);
    toReplay_ = -1;
    int status = 0;
    ended_ = waitpid(child_, &status, 0) == child_;
    return ended_ && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t child_ = -1;
  int toReplay_ = -1;
  int fromReplay_ = -1;
  bool ended_ = false;
};

TEST(ReplayOnAPipe, EveryDumpArrivesWholeBeforeTheNextAction) {
  LiveReplay replay;
  ASSERT_TRUE(replay.Started());
  replay.Send("dump\n");
  const std::string first = replay.NextLine();
  // Larger than a stdio buffer, so that a dump left half in one shows.
  ASSERT_GT(first.size(), 4096u);
  ASSERT_EQ(first.back(), '\n');
  EXPECT_TRUE(nlohmann::json::accept(first)) << first.size() << " bytes";
  replay.Send("set 1003 7\ndump\n");
  const std::string second = replay.NextLine();
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.back(), '\n');
  EXPECT_TRUE(nlohmann::json::accept(second)) << second.size() << " bytes";
  EXPECT_EQ(replay.End(), 0);
}

}  // namespace
}  // namespace varnoth
