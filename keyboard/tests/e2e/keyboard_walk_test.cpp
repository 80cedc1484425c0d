// Walks of user steps over the keyboard program under openbox (see walk.h): a few fixed seeds, and
// the shortest steps of each fault a walk found once. QB_WALK_SEED (and QB_WALK_STEPS, QB_WALK_SEEDS)
// run long walks from the seeds given instead (scripts/walk).
#include <cstdlib>

#include "keyboard/tests/e2e/walk.h"

namespace wmtest {
namespace {

// Each seed with self-minimising off and on, the keys at the top and mid-screen.
WalkSettings Settings(uint32_t seed, int steps) {
  WalkSettings s;
  s.seed = seed;
  s.steps = steps;
  s.self_minimising = seed % 2 == 1;
  s.keys_mid_screen = seed / 2 % 2 == 1;
  return s;
}

TEST_F(KeyboardWalk, WalksFromFixedSeedsMeetNoFault) {
  for (uint32_t seed : {1u, 2u, 3u, 4u}) {
    Walk(Settings(seed, 25));
    if (HasFailure()) return;
  }
}

TEST_F(KeyboardWalk, LongWalksFromTheSeedsGiven) {
  const char* first = std::getenv("QB_WALK_SEED");
  if (!first) GTEST_SKIP() << "QB_WALK_SEED names the first seed of a long walk";
  const char* steps = std::getenv("QB_WALK_STEPS");
  const char* seeds = std::getenv("QB_WALK_SEEDS");
  const uint32_t from = static_cast<uint32_t>(std::strtoul(first, nullptr, 10));
  const int count = seeds ? std::atoi(seeds) : 1;
  for (int i = 0; i < count; ++i) {
    Walk(Settings(from + static_cast<uint32_t>(i), steps ? std::atoi(steps) : 400));
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace wmtest
