// The rules the natives apply to what the X server and the window manager answer.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "testing/temp_dir.h"
#include "winassist/src/char_palette.h"
#include "winassist/src/main_window.h"
#include "winassist/src/screen_area.h"

namespace winassist {
namespace {

// A Rect holds left, top, right and bottom edges, not a size: the screen to the right of this one
// is {1280, 0, 2560, 800} below.
const Rect kMonitor{0, 0, 1280, 800};

// The usable area is the overlap of monitor and work area, or the whole monitor when there is no
// work area or no overlap. The menu bar is the usable top minus the monitor's top: 30 - 0 = 30 for
// the area over two screens, but 800 - 800 = 0 for the monitor below, although the work area
// starts at 0.
TEST(UsableBounds, WorkAreaIsClippedToThePrimaryMonitor) {
  struct Case {
    const char* what;
    Rect monitor;
    std::optional<Rect> workArea;
    Rect usable;
    int64_t menuBar;
  };
  // clang-format off
  const Case cases[] = {
    {"bar on top, panel below",   kMonitor, Rect{0, 24, 1280, 752},   Rect{0, 24, 1280, 752}, 24},
    {"no work area published",    kMonitor, std::nullopt,             kMonitor,               0},
    {"work area over two screens",kMonitor, Rect{0, 30, 2560, 800},   Rect{0, 30, 1280, 800}, 30},
    {"work area on another screen", kMonitor, Rect{1280, 0, 2560, 800}, kMonitor,             0},
    {"primary monitor on the right", Rect{1280, 0, 2560, 1024}, Rect{0, 28, 2560, 1024},
                                     Rect{1280, 28, 2560, 1024}, 28},
    {"primary monitor below",     Rect{0, 800, 1280, 1600}, Rect{0, 0, 1280, 1600},
                                  Rect{0, 800, 1280, 1600}, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    EXPECT_EQ(usableBounds(c.monitor, c.workArea), c.usable) << c.what;
    EXPECT_EQ(menuBarHeight(c.monitor, c.workArea), c.menuBar) << c.what;
  }
}

// A plain 16-bit cast would wrap 40000 to -25536; the nearest limit is expected instead.
TEST(UsableBounds, ValuesSaturateAtTheShortRange) {
  EXPECT_EQ(toShortRange(1280), 1280);
  EXPECT_EQ(toShortRange(-5), -5);
  EXPECT_EQ(toShortRange(40000), 32767);
  EXPECT_EQ(toShortRange(-40000), -32768);
}

// A choice among the process's own windows: what it is given besides them (the active window,
// the window asked from) and the window it comes to.
struct ChoiceCase {
  const char* what;
  // The order counts: of equally large windows the first is chosen.
  std::vector<OwnWindow> windows;
  // May be an id that is not among the windows, such as another process's 99.
  std::optional<uint32_t> given;
  // Empty when no window in the list can take the focus.
  std::optional<uint32_t> chosen;
};

// OwnWindow gives the id, the area in pixels and whether the window takes focus. The toolbar's
// 1920000 pixels beat the main window's 480000, so only the focus flag keeps it from being chosen.
// The active window wins whatever its size, if it is in the list and takes focus.
TEST(MainWindow, ActiveOwnWindowElseLargestNeverTheToolbar) {
  const OwnWindow main{1, 800 * 600, true};
  const OwnWindow inspector{2, 300 * 200, true};
  const OwnWindow toolbar{3, 1600 * 1200, false};  // larger than all, but takes no focus
  // clang-format off
  const ChoiceCase cases[] = {
    {"active small window wins",     {main, inspector, toolbar}, 2u,           2u},
    {"no active window: largest",    {inspector, main, toolbar}, std::nullopt, 1u},
    {"another process is active",    {main, inspector},          99u,          1u},
    {"toolbar active: still main",   {toolbar, main, inspector}, 3u,           1u},
    {"only the toolbar",             {toolbar},                  3u,           std::nullopt},
    {"no windows",                   {},                         1u,           std::nullopt},
    {"equal sizes: first listed",    {inspector, OwnWindow{4, 300 * 200, true}}, std::nullopt, 2u},
  };
  // clang-format on
  for (const ChoiceCase& c : cases) {
    EXPECT_EQ(chooseMainWindow(c.windows, c.given), c.chosen) << c.what;
  }
}

// Here the window asked from is a starting point: the choice climbs from it to the window it
// belongs to, so 6 leads to 2 and then to 1. Without a usable start it climbs from the largest
// window instead.
TEST(MainWindow, FullScreenIsForTheWindowAskedElseTheLargestAndTheWindowADialogBelongsTo) {
  const OwnWindow main{1, 800 * 600, true};
  // The fourth value is the id of the window this one belongs to.
  const OwnWindow inspector{2, 300 * 200, true, 1};
  const OwnWindow toolbar{3, 1600 * 1200, false};  // larger than all, but takes no focus
  const OwnWindow second{4, 400 * 300, true};
  // Its owner takes no focus, so the climb must stop at the dialog itself rather than end on the
  // toolbar.
  const OwnWindow toolbarsDialog{5, 200 * 100, true, 3};
  const OwnWindow inspectorsDialog{6, 100 * 100, true, 2};
  // With 700000 pixels it is larger than the main window, yet the answer is still its owner, 1.
  const OwnWindow largeDialog{7, 1000 * 700, true, 1};
  // These two name each other as owner. The climb has to end all the same, and asked from 8 it
  // gives 8.
  const OwnWindow looped{8, 10, true, 9};
  const OwnWindow loopedToo{9, 10, true, 8};
  const std::vector<OwnWindow> all = {toolbar, inspector,      main,
                                      second,  toolbarsDialog, inspectorsDialog};
  // clang-format off
  const ChoiceCase cases[] = {
    {"asked from the main window",       all, 1u,           1u},
    {"asked from a dialog of it",        all, 2u,           1u},
    {"asked from a dialog's dialog",     all, 6u,           1u},
    {"asked from a second frame",        all, 4u,           4u},
    {"asked from the toolbar: largest",  all, 3u,           1u},
    {"asked from no window of ours",     all, 99u,          1u},
    {"asked from no window at all",      all, std::nullopt, 1u},
    {"a dialog of the toolbar stays",    all, 5u,           5u},
    {"the largest is a dialog",          {main, largeDialog, second}, std::nullopt, 1u},
    {"hints in a loop end",              {looped, loopedToo}, 8u, 8u},
    {"only the toolbar",                 {toolbar},     std::nullopt, std::nullopt},
    {"no windows",                       {},            1u,           std::nullopt},
  };
  // clang-format on
  for (const ChoiceCase& c : cases) EXPECT_EQ(chooseBoard(c.windows, c.given), c.chosen) << c.what;
}

// The order of the program names outranks the order of the folders: with "second" searched first,
// gnome-characters in "first" still wins over kcharselect.
TEST(CharacterMap, FoundInAbsolutePathFoldersOnlyAndInNameOrder) {
  testing_support::TempDir dir;
  auto executable = [&](const std::string& name) {
    dir.write(name, "#!/bin/sh\n");
    chmod((dir / name).c_str(), 0755);
  };
  executable("second/kcharselect");
  executable("first/gnome-characters");
  dir.write("plain/gucharmap", "not executable");  // root may run anything, but not this
  chmod((dir / "plain/gucharmap").c_str(), 0644);
  const std::string first = (dir / "first").string(), second = (dir / "second").string();

  EXPECT_EQ(findProgram(second + ":" + first, kCharacterMapPrograms), first + "/gnome-characters");
  // The file without execute permission is passed over and the search goes on to the next folder.
  EXPECT_EQ(findProgram((dir / "plain").string() + ":" + second, kCharacterMapPrograms),
            second + "/kcharselect");
  EXPECT_EQ(findProgram("", kCharacterMapPrograms), std::nullopt);
  // A relative folder, even one that holds the program, is never searched.
  const auto cwd = std::filesystem::current_path();
  // From inside "first", the entry "." and the empty one, which a shell also takes as the current
  // folder, would both lead to gnome-characters.
  std::filesystem::current_path(first);
  EXPECT_EQ(findProgram(".::first", kCharacterMapPrograms), std::nullopt);
  // The current folder belongs to the whole process, so later tests need it back. EXPECT_EQ does
  // not leave the test on failure, so this line is still reached.
  std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace winassist
