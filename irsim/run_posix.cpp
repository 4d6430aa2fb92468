/*
 * Runs the simulator on a pseudo-terminal from setup to exit code. Run creates the console, the
 * port and the simulator; Serve then loops, letting the simulator advance, writing what is due,
 * printing its messages and waiting in poll for the next event. The `stalled` flag joins writing
 * and waiting: it is set when the pty takes no more and cleared when poll reports room. A caught
 * signal ends the loop and is raised again only after Run has returned and its objects are
 * destroyed.
 */
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "irsim/console_posix.h"
#include "irsim/pty_link_posix.h"
#include "irsim/run.h"
#include "irsim/simulator.h"
#include "protocol/line_protocol.h"

namespace {

// The steady clock does not jump when the wall clock is set, so the simulator's deadlines keep
// their distance.
Nanos Now() {
  return std::chrono::duration_cast<Nanos>(std::chrono::steady_clock::now().time_since_epoch());
}

void Say(const std::string& line) {
  std::printf("irsim: %s\n", line.c_str());
  // Into a pipe or file stdout is usually buffered in blocks, and the messages would show up late.
  std::fflush(stdout);
}

void SayAll(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) Say(line);
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "irsim: %s\n", message.c_str());
  return 1;
}

// Milliseconds for poll: rounded up so that the wake is never early, -1 for
// no time limit.
int PollTimeout(std::optional<Nanos> wake, Nanos now) {
  if (!wake) return -1;
  const int64_t nanos = (*wake - now).count();
  if (nanos <= 0) return 0;
  // 1,200,000 ns becomes 2 ms. The cap of a minute keeps the value inside an int; waking at the
  // cap just costs one more round of the loop.
  return static_cast<int>(std::min<int64_t>((nanos + 999'999) / 1'000'000, 60'000));
}

enum class WriteResult { kDone, kStalled, kFailed };

// Writes what the line may carry now; the pty may take only part of it.
WriteResult WriteDue(Simulator& simulator, PtyLink& pty, Nanos now) {
  // Asked again after each write, because a partial write moves the start of what is left. An
  // interrupted write leaves the simulator untouched, so the same bytes are offered again.
  for (std::span<const uint8_t> due = simulator.Writable(now); !due.empty();
       due = simulator.Writable(now)) {
    const ssize_t written = write(pty.master(), due.data(), due.size());
    if (written > 0) {
      simulator.Written(static_cast<size_t>(written));
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      return WriteResult::kStalled;
    } else if (errno != EINTR) {
      return WriteResult::kFailed;
    }
  }
  return WriteResult::kDone;
}

void HandlePortEvents(Simulator& simulator, PtyLink& pty, Nanos now) {
  // Taken in the order they happened: a close followed by an open within one wake must drop the
  // old bytes before the new opening is set up.
  for (const bool opened : pty.ReadPortEvents()) {
    if (opened) {
      simulator.PortOpened(now);
    } else {
      simulator.PortClosed();
      if (!simulator.PortInUse()) pty.ForgetListener();
    }
  }
}

void HandleKeys(Simulator& simulator, Console& console) {
  std::string keys;
  const bool more = console.ReadKeys(keys);
  for (const char key : keys) simulator.KeyPressed(key, Now());
  // Comes after the keys, so that those read together with the end of input still count.
  if (!more) simulator.KeysEnded();
}

// The descriptors that the loop waits on, in this order.
enum Watched { kSignals, kPortEvents, kMaster, kKeys };

// Waits for the next thing to do and hands it to the simulator; false when
// the wait itself failed.
bool WaitAndDispatch(Simulator& simulator, PtyLink& pty, Console& console, bool& stalled) {
  // The order must match Watched, which indexes this list; the keys come last because they may be
  // absent. POLLOUT is asked for only when stalled, as a pty with room would otherwise end each
  // wait at once.
  std::vector<pollfd> fds{{console.signal_fd(), POLLIN, 0},
                          {pty.events(), POLLIN, 0},
                          {pty.master(), static_cast<short>(POLLIN | (stalled ? POLLOUT : 0)), 0}};
  if (console.key_fd() >= 0) fds.push_back({console.key_fd(), POLLIN, 0});
  if (poll(fds.data(), fds.size(), PollTimeout(simulator.NextWake(stalled), Now())) < 0) {
    // An interrupted wait is no failure: Serve goes round and its loop condition sees the caught
    // signal.
    return errno == EINTR;
  }
  // Must come before the input is drained, since PortListening does nothing until the opening has
  // been counted.
  if (fds[kPortEvents].revents & POLLIN) HandlePortEvents(simulator, pty, Now());
  if (fds[kMaster].revents & POLLOUT) stalled = false;
  if ((fds[kMaster].revents & POLLIN) && pty.DrainInput()) simulator.PortListening(Now());
  // A hangup or error is handled too, so that ReadKeys can find the end of input; ignored, it
  // would wake poll again and again.
  if (fds.size() > kKeys && fds[kKeys].revents & (POLLIN | POLLHUP | POLLERR)) {
    HandleKeys(simulator, console);
  }
  return true;
}

int Serve(Simulator& simulator, PtyLink& pty, Console& console) {
  bool stalled = false;
  while (!simulator.Finished() && console.caught_signal() == 0) {
    const Nanos now = Now();
    simulator.Advance(now);
    if (!stalled) {
      const WriteResult result = WriteDue(simulator, pty, now);
      if (result == WriteResult::kFailed) {
        return Fail("writing to " + pty.device() + " failed: " + std::strerror(errno));
      }
      stalled = result == WriteResult::kStalled;
    }
    SayAll(simulator.TakeMessages());
    if (!WaitAndDispatch(simulator, pty, console, stalled)) {
      return Fail(std::string("waiting for input failed: ") + std::strerror(errno));
    }
  }
  // The last wait may have left messages, such as a port closing in the same round as the quit
  // key.
  SayAll(simulator.TakeMessages());
  return 0;
}

int Run(const Options& options, const std::vector<formats::Signal>& replay, Simulator::Line line,
        int& signal) {
  const std::filesystem::path port_dir =
      protocol::PortConfigDir(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
  if (port_dir.empty()) return Fail("neither XDG_CONFIG_HOME nor HOME names an absolute directory");
  Console console(options.trigger == Trigger::kKeys);
  if (!console.error().empty()) return Fail(console.error());
  std::string error;
  const std::unique_ptr<PtyLink> pty =
      PtyLink::Create(protocol::PortLinkPath(port_dir, static_cast<uint32_t>(options.port)), error);
  if (!pty) return Fail(error);
  SayAll(BannerLines(options, pty->device(), replay));
  Simulator simulator(options, replay);
  // Must be set before Serve queues anything; without it Queue encodes the counts itself.
  if (line) simulator.SendThrough(std::move(line));
  simulator.Start(Now());
  const int code = Serve(simulator, *pty, console);
  signal = console.caught_signal();
  return code;
}

}  // namespace

int RunIrsim(const Options& options, const std::vector<formats::Signal>& replay,
             Simulator::Line line) {
  int signal = 0;
  const int code = Run(options, replay, std::move(line), signal);
  if (signal != 0) {
    // Everything is cleaned up; end the way the signal would have.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    // Reached only if raise returns; 128 plus the number is the shell's way to show a signal, 130
    // for SIGINT.
    return 128 + signal;
  }
  return code;
}
