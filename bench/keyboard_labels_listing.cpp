// A group of 3000 labels on a real folder: listed in the label manager's label list as the group
// becomes selected, and listed in the label key's menu as the key is pressed. Each reads the
// group's folder once.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "gui/testing/headless_driver.h"
#include "keyboard/Finestra1.h"
#include "keyboard/labels/FinestraLabel.h"
#include "keyboard/services.h"
#include "keyboard/shell/Menu.h"
#include "keyboard/shell/app.h"
#include "platform/services_fake.h"
#include "testing/temp_dir.h"

namespace {

constexpr int kLabels = 3000;

// The keyboard started headless on a preferences folder whose current group "G" holds the labels.
class LabelStore {
 public:
  LabelStore() {
    setenv("XDG_CONFIG_HOME", prefs.path().c_str(), 1);
    for (int i = 0; i < kLabels; ++i) {
      char title[32];
      std::snprintf(title, sizeof title, "Gruppi/G/label %04d", i);
      prefs.write(title, "text of the label");
    }
    for (const char* group : {"Gruppi/Other/a", "Gruppi/More/b"}) prefs.write(group, "x");
    application.SetResourceFolder(QB_KEYBOARD_RESOURCES);
    keyboard::Menu();
    keyboard::SetServices(fakes.services());
    window = &gui::Instance<keyboard::KeyboardWindow>();
    ui.Start();
    window->GruppoSel = "G";
  }
  ~LabelStore() { keyboard::ClearServices(); }

  testing_support::TempDir prefs;
  gui::testing::HeadlessDriver ui;
  keyboard::app application{ui, ui.clock};
  platform::FakeServices fakes;
  keyboard::KeyboardWindow* window = nullptr;
};

void BM_ListAGroupOf3000LabelsInTheManager(benchmark::State& state) {
  LabelStore store;
  keyboard::LabelManagerWindow& manager = keyboard::FinestraLabel();
  gui::ListBox& groups = *manager.ListBox2;
  const int row = groups.ListIndex();  // the current group, selected as the manager opened
  for (auto _ : state) {
    state.PauseTiming();
    groups.SetListIndex(-1);
    state.ResumeTiming();
    groups.SetListIndex(row);
    benchmark::DoNotOptimize(manager.ListBox1->ListCount());
  }
  if (manager.ListBox1->ListCount() != kLabels) state.SkipWithError("the labels were not listed");
}
BENCHMARK(BM_ListAGroupOf3000LabelsInTheManager)->Unit(benchmark::kMillisecond);

void BM_FillTheLabelKeysMenuWith3000Labels(benchmark::State& state) {
  LabelStore store;
  keyboard::KeyboardWindow& w = *store.window;
  for (auto _ : state) {
    w.TastoLabel_MouseDown(*w.TastoLabel, 0, 0);
    benchmark::DoNotOptimize(w.TastoLabel->RowCount());
  }
  if (w.NumeroRigheLabelBevelButton != kLabels) state.SkipWithError("the labels were not listed");
}
BENCHMARK(BM_FillTheLabelKeysMenuWith3000Labels)->Unit(benchmark::kMillisecond);

}  // namespace
