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

// The shortest steps to each fault a walk met once, with the settings it met it in.
TEST_F(KeyboardWalk, TheStepsOfFaultsFoundOnceMeetNoFault) {
  struct Row {
    WalkSettings settings;
    std::vector<std::string> steps;
  };
  const Row rows[] = {
      // A maximise after one in one direction stayed: the first one's turning back never ended.
      {Settings(1, 0),
       {"the mini key", "maximise the mini window vertically", "maximise the mini window"}},
      // The menus opened on the mini window while Preferences waited, and their commands did not
      // run.
      {Settings(2, 0),
       {"the mini key", "File > Preferences...", "a right-click on the mini window",
        "Preferences: Cancel"}},
      // The keys grown by a command moved the label manager the user had minimised aside: the
      // window manager brought it back, and it took the keys' typing while a dialog waited.
      {Settings(4004, 0),
       {"File > Save as...", "the file dialog: Cancel", "minimise the keys",
        "restore the keys from the window list", "the label key > Open Labels Window",
        "File > Save", "maximise the label manager vertically",
        "maximise button of the label manager again", "minimise the label manager",
        "maximise the keys", "a key typed on the keys"}},
      // The keys the user minimised, hidden by the countdown and changed meanwhile, came back
      // without keep-above when the window manager took them in before the minimised state was
      // dropped (about one time in three).
      {Settings(6007, 0),
       {"File > Save", "minimise the keys", "the file dialog: Cancel", "waiting past the countdown",
        "Keyboard > Extended", "Keyboard > About QB Keyboard", "About: Close"}},
      // The label manager minimised with its sheet up came back at once: the sheet, minimised
      // with it, was turned back as a window without a minimise of its own.
      {Settings(7304, 0),
       {"the label key > Open Labels Window", "the label manager: Add Group",
        "minimise the label manager"}},
      // The group sheet brought back from the window list without its label manager, which the
      // window manager left minimised: the sheet held the manager's input out of sight. (The
      // manager's maximise had taken the sheet from it for the window manager, which then left
      // the sheet up when the manager was minimised; now the sheet goes down with it.)
      {Settings(7406, 0),
       {"the label key > Open Labels Window", "the label manager: Add Group",
        "maximise the label manager vertically", "minimise the label manager",
        "restore the group sheet from the window list"}},
      // Preferences, minimised by the user, came back with the keys the window manager brought
      // back when a command resized them: checked before the toolkit had it on the screen, as the
      // walk waited for no window it still took for the user's minimised one.
      {Settings(7700, 0),
       {"Keyboard > Other...", "the Pref key", "minimise Preferences", "minimise the keys",
        "Other size: OK"}},
      // Preferences closed by OK and made again by the Pref key, in the same place in memory, was
      // taken for the one the user had minimised, and judged before it had come up.
      {Settings(7604, 0),
       {"the Pref key", "minimise Preferences", "the Pref key", "Preferences: OK", "the Pref key"}},
      // Preferences minimised, then File > Preferences...: the walk went on before the command had
      // brought it back (and the command ran after the program had gone).
      {Settings(7604, 0),
       {"the Pref key", "minimise Preferences", "File > Preferences...", "Preferences: Cancel"}},
      // About, minimised by the user, came back when the warning sheet's minimise was turned back:
      // the window manager had taken the sheet from the label manager as the manager left its
      // maximise (its transient-for changed), and the sheet held the group's dialogs as its own.
      {Settings(7606, 0),
       {"the label key > Open Labels Window", "drag the keys elsewhere", "the Pref key",
        "Keyboard > About QB Keyboard", "maximise the label manager vertically", "Preferences: OK",
        "drag About over the keys", "the label manager: Remove Group, none chosen",
        "maximise button of the label manager again", "maximise the keys", "minimise About",
        "minimise the warning sheet"}},
      // Other size given back its place from before its maximise, over which the keys had come
      // meanwhile, by the maximise button again: it stayed there, in front of them.
      {Settings(7500, 0),
       {"Keyboard > About QB Keyboard", "About: Close", "File > Preferences...",
        "minimise the keys", "Preferences: Cancel", "restore the keys from the window list",
        "File > Open", "the file dialog: Cancel", "Keyboard > Other...",
        "maximise Other size vertically", "maximise the keys",
        "maximise button of Other size again"}},
      // The same by the command that shows it again (a maximise in one direction turned back), the
      // keys dragged over its place meanwhile; the walk checked before the program had asked for
      // its new place.
      {Settings(7703, 0),
       {"Keyboard > Other...", "the label key > Open Labels Window", "minimise the keys",
        "restore the keys from the window list", "close the label manager from the title bar",
        "drag the keys elsewhere", "Keyboard > About QB Keyboard", "About: Close",
        "File > Save as...", "maximise Other size vertically", "the file dialog: Cancel",
        "File > Preferences...", "Preferences: OK", "Keyboard > Mid Size", "File > Save as...",
        "the file dialog: Cancel", "File > Save", "a key typed on the keys",
        "the file dialog: Cancel", "drag the keys elsewhere", "Keyboard > Other..."}},
  };
  for (const Row& row : rows) {
    Replay(row.settings, row.steps);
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

// QB_WALK_REPLAY: the steps of a walk, by name, between "|", with the settings of QB_WALK_SEED.
TEST_F(KeyboardWalk, ReplaysTheStepsGiven) {
  const char* steps = std::getenv("QB_WALK_REPLAY");
  if (!steps) GTEST_SKIP() << "QB_WALK_REPLAY names the steps to take";
  const char* seed = std::getenv("QB_WALK_SEED");
  std::vector<std::string> names;
  std::string rest = steps;
  for (size_t from = 0; from <= rest.size();) {
    const size_t bar = std::min(rest.find('|', from), rest.size());
    if (bar > from) names.push_back(rest.substr(from, bar - from));
    from = bar + 1;
  }
  Replay(Settings(seed ? static_cast<uint32_t>(std::strtoul(seed, nullptr, 10)) : 1, 0), names);
}

}  // namespace
}  // namespace wmtest
