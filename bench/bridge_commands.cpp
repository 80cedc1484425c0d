// TVXComm's command socket over real local sockets: what handling a buffer of pipelined frames
// costs as it grows, and how long one client's single command waits while another floods the
// socket with commands and reads its answers.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bridge/command_frame.h"
#include "bridge/command_server.h"
#include "gui/clock.h"
#include "gui/event_loop.h"
#include "testing/temp_dir.h"
#include "testing/unix_socket.h"

namespace {

using Args = std::vector<std::pair<std::string, std::string>>;
using Seconds = std::chrono::duration<double>;

bool send_all(int fd, const std::string& bytes) {
  for (size_t off = 0; off < bytes.size();) {
    ssize_t n = send(fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
    if (n <= 0) return false;
    off += static_cast<size_t>(n);
  }
  return true;
}

std::string repeated(const std::string& frame, size_t n) {
  std::string out;
  out.reserve(n * frame.size());
  for (size_t i = 0; i < n; ++i) out += frame;
  return out;
}

// One serve of N pipelined frames of the smallest kind (an empty name), all in the socket before
// the loop turns; a thread reads the answers as they come, so the queue never stops the serve.
void BM_ServeBufferOfMinimalFrames(benchmark::State& state) {
  const size_t count = static_cast<size_t>(state.range(0));
  testing_support::TempDir tmp;
  gui::ManualClock clock;
  gui::EventLoop loop(clock);
  size_t handled = 0;
  bridge::CommandServer server(
      loop,
      [&](const std::string&, const Args&) {
        ++handled;
        return std::vector<std::string>{};
      },
      geteuid());
  std::string reason;
  if (!server.listen((tmp / "tvxcomm.sock").string(), reason))
    return state.SkipWithError(reason.c_str());
  int fd = testing_support::ConnectUnix((tmp / "tvxcomm.sock").string());
  // The whole buffer must wait in the socket at once (needs CAP_NET_ADMIN past the system's cap).
  int room = 64 << 20;
  if (setsockopt(fd, SOL_SOCKET, SO_SNDBUFFORCE, &room, sizeof room) != 0) {
    return state.SkipWithError("cannot hold the frames in the socket (SO_SNDBUFFORCE)");
  }
  const std::string frames = repeated(bridge::encode_frame({""}), count);
  while (server.connections() == 0) loop.turn(0);

  std::atomic<size_t> answered{0};
  std::atomic<bool> stop{false};
  std::thread reader([&] {
    char buf[65536];
    while (!stop) {
      pollfd p{fd, POLLIN, 0};
      if (poll(&p, 1, 10) != 1) continue;
      ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
      if (n == 0) return;
      if (n > 0) answered += static_cast<size_t>(n);
    }
  });

  size_t owed = 0;
  for (auto _ : state) {
    send_all(fd, frames);
    owed += 4 * count;
    size_t target = handled + count;
    auto start = std::chrono::steady_clock::now();
    while (handled < target && server.connections() == 1) loop.turn(0);
    state.SetIterationTime(Seconds(std::chrono::steady_clock::now() - start).count());
    if (server.connections() != 1) {
      state.SkipWithError("the server closed the connection");
      break;
    }
    while (answered < owed) loop.turn(0);
  }
  stop = true;
  reader.join();
  close(fd);
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * count));
  state.counters["per_frame"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}
BENCHMARK(BM_ServeBufferOfMinimalFrames)
    ->Arg(10'000)
    ->Arg(20'000)
    ->Arg(40'000)
    ->Arg(80'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The agent's loop on a thread of its own and the real clock. One client sends N KB of small
// commands while reading their answers; meanwhile another connects, sends one command and waits
// for its answer, again and again until the flood is done. The time is the longest such wait.
void BM_OneCommandWhileAnotherClientFloods(benchmark::State& state) {
  const size_t flood_bytes = static_cast<size_t>(state.range(0)) * 1024;
  testing_support::TempDir tmp;
  const std::string path = (tmp / "tvxcomm.sock").string();
  gui::SteadyClock clock;
  gui::EventLoop loop(clock);
  bridge::CommandServer server(
      loop, [](const std::string&, const Args&) { return std::vector<std::string>{}; }, geteuid());
  std::string reason;
  if (!server.listen(path, reason)) return state.SkipWithError(reason.c_str());
  int quit = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  loop.watch(quit, [&loop] { loop.quit(); });
  std::thread agent([&loop] { loop.run(); });

  const std::string one = bridge::encode_frame({"NoQuestion"});
  const std::string flood = repeated(one, flood_bytes / one.size());
  const size_t owed = 4 * (flood_bytes / one.size());
  std::vector<double> waits;
  double longest_flood = 0;
  for (auto _ : state) {
    std::atomic<size_t> flood_sent{0};
    std::atomic<bool> flood_done{false};
    std::thread flooder([&] {
      int fd = testing_support::ConnectUnix(path);
      size_t off = 0, got = 0;
      char buf[65536];
      while (got < owed) {
        pollfd p{fd, static_cast<short>(POLLIN | (off < flood.size() ? POLLOUT : 0)), 0};
        if (poll(&p, 1, 1000) <= 0) break;
        if ((p.revents & POLLOUT) && off < flood.size()) {
          ssize_t n = send(fd, flood.data() + off, flood.size() - off, MSG_NOSIGNAL | MSG_DONTWAIT);
          if (n > 0) flood_sent = off += static_cast<size_t>(n);
        }
        if (p.revents & (POLLIN | POLLHUP)) {
          ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
          if (n == 0) break;
          if (n > 0) got += static_cast<size_t>(n);
        }
      }
      close(fd);
      flood_done = true;
    });
    auto flood_start = std::chrono::steady_clock::now();
    while (flood_sent < flood.size() / 8 && !flood_done) std::this_thread::yield();

    double longest = 0;
    while (!flood_done) {
      auto start = std::chrono::steady_clock::now();
      int fd = testing_support::ConnectUnix(path);
      send_all(fd, one);
      char answer[4];
      size_t got = 0;
      while (got < sizeof answer) {
        ssize_t n = recv(fd, answer + got, sizeof answer - got, 0);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
      }
      close(fd);
      double wait = Seconds(std::chrono::steady_clock::now() - start).count();
      if (got != sizeof answer) {
        state.SkipWithError("a single command was not answered");
        break;
      }
      waits.push_back(wait);
      longest = std::max(longest, wait);
    }
    flooder.join();
    longest_flood =
        std::max(longest_flood, Seconds(std::chrono::steady_clock::now() - flood_start).count());
    state.SetIterationTime(longest);
  }
  uint64_t one_more = 1;
  if (write(quit, &one_more, sizeof one_more) != sizeof one_more) std::abort();
  agent.join();
  close(quit);
  if (waits.empty()) return;
  std::sort(waits.begin(), waits.end());
  state.counters["median_wait_ms"] = waits[waits.size() / 2] * 1e3;
  state.counters["single_commands"] = static_cast<double>(waits.size());
  state.counters["longest_flood_ms"] = longest_flood * 1e3;
}
BENCHMARK(BM_OneCommandWhileAnotherClientFloods)
    ->Arg(1024)
    ->Arg(2048)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
