// One caption pass of the keyboard: refresh the layout, then the character of each of the 47
// character keys under the latched modifiers, on a real xkbcommon keymap.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "platform/keyboard_layout_xkb.h"

namespace {

constexpr std::array<int, 47> kCaptionCodes{
    50, 18, 19, 20, 21, 23, 22, 26, 28, 25, 29, 27, 24, 12, 13, 14, 15, 17, 16, 32, 34, 31, 35, 33,
    30, 0,  1,  2,  3,  5,  4,  38, 40, 37, 41, 39, 6,  7,  8,  9,  11, 45, 46, 43, 47, 44, 42};

void CaptionPass(benchmark::State& state, const char* name, int mask) {
  auto layout = platform::make_named_keyboard_layout(name);
  if (!layout) {
    state.SkipWithError("layout not compiled");
    return;
  }
  std::array<std::string, 47> captions;
  for (auto _ : state) {
    layout->refresh();
    for (size_t i = 0; i < kCaptionCodes.size(); ++i)
      captions[i] = layout->character(kCaptionCodes[i] + mask);
    benchmark::DoNotOptimize(captions);
  }
}

BENCHMARK_CAPTURE(CaptionPass, us_plain, "us", 0)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CaptionPass, de_shift_option, "de", 2560)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(CaptionPass, fr_caps, "fr", 1024)->Unit(benchmark::kMicrosecond);

}  // namespace
