// The preferences window: its design, filling from the settings, OK and Cancel, the live check
// boxes and sliders, and its life from accessor to close.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "gui/gui.h"
#include "keyboard/construction/resources.h"
#include "keyboard/core/Finestra2.h"
#include "keyboard/preferences/Preferenze.h"
#include "keyboard/tests/keyboard_fixture.h"
#include "testing/temp_dir.h"

namespace keyboard::tests {
namespace {

// The keyboard window's settings that the window shows. Unset on/off settings stay as start-up
// left them.
struct Settings {
  // An empty string is a flag that nothing has loaded; the window shows it unticked, as it does
  // spento. The zero numbers below are unloaded values in the same way.
  std::string SuonoTasto, EvidenziaTasto, Parla, TrasparenzaAttiva, TrasparenzaGraduale,
      TrasparenzaFinRidotte, EffettoScomparsa, Fin2Libera, AutoClick, MultiClick;
  int volumeclick = 0, LivelloTrasparenza = 0, LivelloTrasparenzaFinRidotte = 0,
      TempoFinestraScomparsa = 0;
  int auto_click_ms = 2000, repeat_delay_ms = 600, repeat_period_ms = 200;
};

// The state of the window's controls, compactly: '1'/'0' per check box (CheckBox1, 2, 3, 5, 6, 7,
// 8, 9, 10, 11), per enabled flag (Slider1, 4, 5, 6, 7, 8, 9, CheckBox5, then the labels
// StaticText1, 13, 18, 27, 30, 33, 34), and the seven slider values (Slider1, 4, 5, 6, 7, 8, 9).
struct Shown {
  // Read builds these strings in the order given above, so the character at a position belongs to
  // one control: in checks, position 3 counting from 0 is CheckBox5, because there is no CheckBox4
  // in the list.
  std::string checks;
  std::string enabled;
  std::vector<int> values;
  bool operator==(const Shown&) const = default;
};

// gtest uses this operator to print a Shown when a comparison fails, and finds it because it
// stands in the same namespace as the type.
std::ostream& operator<<(std::ostream& out, const Shown& s) {
  out << "checks " << s.checks << " enabled " << s.enabled << " values";
  for (int v : s.values) out << " " << v;
  return out;
}

// Open writes a test's settings into the keyboard window and then has the accessor build a
// preferences window, which fills itself from them. What the controls show is taken by Read, and
// what the window did to others by TransparencyCalls and VolumesPlayed, counted from the marks
// that Open sets.
class PreferencesTest : public KeyboardTest {
 protected:
  PreferencesTest() {
    Start();
    w().Show();
  }

  // A fresh preferences window filled from `s`.
  PreferencesWindow& Open(const Settings& s) {
    // Whatever made a window before (a visibility test) filled it from other settings.
    if (auto* old = gui::Existing<PreferencesWindow>()) old->Close();
    KeyboardWindow& k = w();
    k.SuonoTasto = s.SuonoTasto;
    k.EvidenziaTasto = s.EvidenziaTasto;
    k.Parla = s.Parla;
    k.TrasparenzaAttiva = s.TrasparenzaAttiva;
    k.TrasparenzaGraduale = s.TrasparenzaGraduale;
    k.TrasparenzaFinRidotte = s.TrasparenzaFinRidotte;
    k.EffettoScomparsa = s.EffettoScomparsa;
    k.Fin2Libera = s.Fin2Libera;
    k.AutoClick = s.AutoClick;
    k.MultiClick = s.MultiClick;
    k.volumeclick = s.volumeclick;
    k.LivelloTrasparenza = s.LivelloTrasparenza;
    k.LivelloTrasparenzaFinRidotte = s.LivelloTrasparenzaFinRidotte;
    k.TempoFinestraScomparsa = s.TempoFinestraScomparsa;
    k.TimerAutoClick->SetPeriod(s.auto_click_ms);
    k.TimerRitardoInizioMultiClick->SetPeriod(s.repeat_delay_ms);
    k.TimerMultiClick->SetPeriod(s.repeat_period_ms);
    // The marks are set after the settings are written and before the window is built, so the
    // calls made while filling are counted and those of earlier windows are not.
    calls_before_ = ui.TransparencyCalls().size();
    sounds_before_ = ui.SoundsPlayed().size();
    return Preferenze();
  }

  static Shown Read(const PreferencesWindow& p) {
    Shown s;
    for (auto* c : {p.CheckBox1, p.CheckBox2, p.CheckBox3, p.CheckBox5, p.CheckBox6, p.CheckBox7,
                    p.CheckBox8, p.CheckBox9, p.CheckBox10, p.CheckBox11})
      s.checks += c->Value() ? '1' : '0';
    // The list type is spelled out because sliders, a check box and labels have no common pointer
    // type that could be deduced.
    for (gui::RectControl* c : std::initializer_list<gui::RectControl*>{
             p.Slider1, p.Slider4, p.Slider5, p.Slider6, p.Slider7, p.Slider8, p.Slider9,
             p.CheckBox5, p.StaticText1, p.StaticText13, p.StaticText18, p.StaticText27,
             p.StaticText30, p.StaticText33, p.StaticText34})
      s.enabled += c->Enabled() ? '1' : '0';
    for (auto* sl : {p.Slider1, p.Slider4, p.Slider5, p.Slider6, p.Slider7, p.Slider8, p.Slider9})
      s.values.push_back(sl->Value());
    return s;
  }

  // The transparency calls since the window was opened, as "k<level>" (keyboard window) or
  // "m<level>" (mini window).
  std::vector<std::string> TransparencyCalls() {
    std::vector<std::string> out;
    const auto& calls = ui.TransparencyCalls();
    for (size_t i = calls_before_; i < calls.size(); ++i) {
      // A call on some other window becomes ?, which no expected list contains, so it fails the
      // comparison instead of being passed over.
      std::string who = calls[i].window == &w() ? "k" : calls[i].window == &Finestra2() ? "m" : "?";
      out.push_back(who + std::to_string(calls[i].level));
    }
    return out;
  }

  std::vector<int> VolumesPlayed() {
    std::vector<int> out;
    const auto& sounds = ui.SoundsPlayed();
    for (size_t i = sounds_before_; i < sounds.size(); ++i) out.push_back(sounds[i].volume);
    return out;
  }

  // Positions in the fake's running logs, where the calls of the window opened last begin. The
  // logs are not cleared, so tests that open several windows rely on these.
  size_t calls_before_ = 0;
  size_t sounds_before_ = 0;
};

// Each number differs from what its slider shows when nothing is loaded, for example 40 against 70
// for Slider1 and 1500 against 2000 for Slider6, so a slider that was not filled stands out.
Settings AllOn() {
  Settings s;
  s.SuonoTasto = s.EvidenziaTasto = s.Parla = s.TrasparenzaAttiva = s.TrasparenzaGraduale =
      s.TrasparenzaFinRidotte = s.EffettoScomparsa = s.Fin2Libera = s.AutoClick = s.MultiClick =
          "acceso";
  s.volumeclick = 40;
  s.LivelloTrasparenza = 120;
  s.LivelloTrasparenzaFinRidotte = 30;
  s.TempoFinestraScomparsa = 300;
  s.auto_click_ms = 1500;
  s.repeat_delay_ms = 800;
  s.repeat_period_ms = 300;
  return s;
}

// ---- design and life

TEST_F(PreferencesTest, WindowIsBuiltHiddenWithItsControlsInTheirCreationOrder) {
  PreferencesWindow& p = Preferenze();
  EXPECT_FALSE(p.Visible());
  EXPECT_TRUE(p.Opened());
  EXPECT_EQ(p.Title(), "Preferences");
  EXPECT_EQ(p.Width(), 533);
  EXPECT_EQ(p.Height(), 504);
  EXPECT_EQ(p.Frame(), 7);
  EXPECT_FALSE(p.Resizeable());
  EXPECT_FALSE(p.CloseButton());

  const std::vector<std::string> order = {
      "TabPanel1",    "CheckBox1",    "PushButton1",  "PushButton2",  "CheckBox2",
      "Slider1",      "StaticText1",  "CheckBox3",    "Separator1",   "Separator2",
      "StaticText3",  "StaticText4",  "Slider4",      "CheckBox5",    "CheckBox6",
      "StaticText13", "Separator11",  "Separator14",  "Separator15",  "Separator16",
      "Separator17",  "Separator18",  "StaticText16", "StaticText17", "Separator21",
      "Separator22",  "Separator19",  "Separator23",  "CheckBox7",    "Slider5",
      "StaticText18", "Separator24",  "Separator25",  "StaticText19", "Separator26",
      "Separator27",  "Separator30",  "CheckBox8",    "StaticText23", "StaticText24",
      "CheckBox9",    "StaticText25", "StaticText26", "Separator29",  "Separator31",
      "StaticText20", "StaticText21", "StaticText22", "Slider6",      "StaticText27",
      "Separator32",  "Separator33",  "StaticText28", "StaticText29", "Separator34",
      "Separator35",  "Separator36",  "Separator37",  "Separator39",  "Slider7",
      "CheckBox10",   "StaticText30", "Separator20",  "Separator40",  "StaticText31",
      "StaticText32", "Separator41",  "Separator42",  "Separator43",  "Separator44",
      "CheckBox11",   "Slider8",      "StaticText33", "Slider9",      "StaticText34",
      "Separator45",  "Separator46",  "Separator47",  "Separator48",  "StaticText35",
      "StaticText36", "StaticText37", "StaticText38"};
  // An ASSERT, since the loop indexes order by the window's own count: with more controls than the
  // 83 names it would read past the end.
  ASSERT_EQ(p.ControlCount(), 83);
  for (int i = 0; i < p.ControlCount(); ++i) {
    EXPECT_EQ(p.ControlAt(i).Name(), order[i]) << i;
    EXPECT_EQ(p.ControlAt(i).Index(), -1);
  }

  // The sliders: range, steps, live scrolling and height.
  struct SliderRow {
    const char* name;
    int minimum, maximum, line, page;
    bool live;
    int height, on_page;
  };
  // The two live sliders, Slider4 and Slider7, are the transparency levels, whose previews follow
  // a drag. The others are not live: for Slider1 a later test shows one change at the release of a
  // drag.
  for (const SliderRow& r : {SliderRow{"Slider1", 0, 100, 20, 20, false, 8, 0},
                             SliderRow{"Slider6", 1000, 3000, 300, 300, false, 8, 0},
                             SliderRow{"Slider8", 300, 2000, 1, 20, false, 23, 0},
                             SliderRow{"Slider9", 100, 500, 1, 20, false, 25, 0},
                             SliderRow{"Slider4", 0, 240, 10, 10, true, 16, 1},
                             SliderRow{"Slider5", 60, 660, 1, 20, false, 16, 1},
                             SliderRow{"Slider7", 0, 95, 1, 1, true, 16, 1}}) {
    SCOPED_TRACE(r.name);
    auto& s = p.Get<gui::Slider>(r.name);
    EXPECT_EQ(s.Minimum(), r.minimum);
    EXPECT_EQ(s.Maximum(), r.maximum);
    EXPECT_EQ(s.LineStep(), r.line);
    EXPECT_EQ(s.PageStep(), r.page);
    EXPECT_EQ(s.LiveScroll(), r.live);
    EXPECT_EQ(s.Height(), r.height);
    EXPECT_EQ(s.Panel(), p.TabPanel1);
    // PanelPage counts from 0, so 1 in the table is the second tab.
    EXPECT_EQ(s.PanelPage(), r.on_page);
  }

  // The tab panel's pages, the two buttons on the window itself, and the one italic label.
  ASSERT_EQ(p.TabPanel1->PanelCount(), 2);
  EXPECT_EQ(p.TabPanel1->Caption(0), "General");
  EXPECT_EQ(p.TabPanel1->Caption(1), "Keyboard appearance");
  EXPECT_EQ(p.TabPanel1->Value(), 0);
  // No panel means the button lies on the window itself and stays in view whichever page is
  // chosen.
  EXPECT_EQ(p.PushButton1->Panel(), nullptr);
  // The default button is the one Return presses. The other button is not marked as the cancel
  // button, so Escape presses nothing.
  EXPECT_TRUE(p.PushButton1->Default());
  EXPECT_FALSE(p.PushButton2->Cancel());
  // A tick of the keyboard level's scale.
  auto& tick = p.Get<gui::Separator>("Separator23");
  EXPECT_EQ(tick.Left(), 256);
  EXPECT_EQ(tick.Top(), 132);
  EXPECT_EQ(tick.Width(), 4);
  EXPECT_EQ(tick.Height(), 8);
  EXPECT_EQ(tick.PanelPage(), 1);
  for (const char* name : {"StaticText31", "StaticText16", "StaticText17"}) {
    EXPECT_FALSE(p.Get<gui::StaticText>(name).Italic()) << name;
    EXPECT_EQ(p.Get<gui::StaticText>(name).TextSize(), 11) << name;
  }
  EXPECT_TRUE(p.Get<gui::StaticText>("StaticText32").Italic());
  EXPECT_EQ(p.Get<gui::StaticText>("StaticText26").TextSize(), 12);
  EXPECT_EQ(p.StaticText13->TextAlign(), 1);
  // A page's controls show only while their page does.
  p.Show();
  EXPECT_TRUE(p.CheckBox1->Shown());
  EXPECT_FALSE(p.CheckBox6->Shown());
  p.TabPanel1->UserSelect(1);
  EXPECT_FALSE(p.CheckBox1->Shown());
  EXPECT_TRUE(p.CheckBox6->Shown());
}

// The window's controls as it is built, one line per control in creation order: name, class,
// left,top, width x height, caption or text (the tab panel's tabs joined by "|"), and where it
// lies: on the window itself or on a page of the tab panel.
std::string Render(const PreferencesWindow& p) {
  std::ostringstream out;
  for (int i = 0; i < p.ControlCount(); ++i) {
    // The class is found by trying each one in turn with dynamic_cast. A control that is not a
    // RectControl has no place or size and is left out; a RectControl of a class not listed would
    // show as ?, and so fail the comparison below.
    const auto* c = dynamic_cast<const gui::RectControl*>(&p.ControlAt(i));
    if (!c) continue;
    std::string kind = "?", caption;
    if (auto* t = dynamic_cast<const gui::TabPanel*>(c)) {
      kind = "TabPanel";
      for (int page = 0; page < t->PanelCount(); ++page)
        caption += (page ? "|" : "") + t->Caption(page);
    } else if (auto* b = dynamic_cast<const gui::CheckBox*>(c)) {
      kind = "CheckBox";
      caption = b->Caption();
    } else if (auto* b = dynamic_cast<const gui::PushButton*>(c)) {
      kind = "PushButton";
      caption = b->Caption();
    } else if (auto* s = dynamic_cast<const gui::StaticText*>(c)) {
      kind = "StaticText";
      caption = s->Text();
    } else if (dynamic_cast<const gui::Slider*>(c)) {
      kind = "Slider";
    } else if (dynamic_cast<const gui::Separator*>(c)) {
      kind = "Separator";
    }
    // Pages are printed counting from 1, so a PanelPage of 0 reads page 1.
    out << c->Name() << " " << kind << " " << c->Left() << "," << c->Top() << " " << c->Width()
        << "x" << c->Height() << " \"" << caption << "\" "
        << (c->Panel() ? "page " + std::to_string(c->PanelPage() + 1) : "window") << "\n";
  }
  return out.str();
}

TEST_F(PreferencesTest, ControlsAreBuiltAsDesigned) {
  // The literals join into one string with one line per control, so the comparison also checks the
  // order and number of controls. A control that is moved, resized or renamed in the design needs
  // its line changed here, and a new one needs a line at its place in the creation order.
  const std::string golden =
      "TabPanel1 TabPanel 20,12 493x444 \"General|Keyboard appearance\" window\n"
      "CheckBox1 CheckBox 106,55 301x29 \"Play a typewriter sound when a key is pressed\" page 1\n"
      "PushButton1 PushButton 426,471 80x20 \"OK\" window\n"
      "PushButton2 PushButton 334,471 80x20 \"Cancel\" window\n"
      "CheckBox2 CheckBox 106,378 280x27 \"Highlight the keys below the cursor\" page 1\n"
      "Slider1 Slider 196,95 146x8 \"\" page 1\n"
      "StaticText1 StaticText 134,86 64x20 \"Volume:\" page 1\n"
      "CheckBox3 CheckBox 106,417 285x21 \"Speak keys that are pressed (English only)\" page 1\n"
      "Separator1 Separator 203,112 4x8 \"\" page 1\n"
      "Separator2 Separator 329,112 4x8 \"\" page 1\n"
      "StaticText3 StaticText 193,125 25x13 \"Min\" page 1\n"
      "StaticText4 StaticText 319,123 25x13 \"Max\" page 1\n"
      "Slider4 Slider 221,111 151x16 \"\" page 2\n"
      "CheckBox5 CheckBox 140,164 284x20 \"Make keyboard opaque when cursor above\" page 2\n"
      "CheckBox6 CheckBox 140,78 220x21 \"Make keyboard transparent\" page 2\n"
      "StaticText13 StaticText 170,107 39x20 \"Level:\" page 2\n"
      "Separator11 Separator 228,112 4x8 \"\" page 1\n"
      "Separator14 Separator 281,112 4x8 \"\" page 1\n"
      "Separator15 Separator 253,112 4x8 \"\" page 1\n"
      "Separator16 Separator 306,112 4x8 \"\" page 1\n"
      "Separator17 Separator 228,132 4x8 \"\" page 2\n"
      "Separator18 Separator 305,132 4x8 \"\" page 2\n"
      "StaticText16 StaticText 218,143 25x13 \"0%\" page 2\n"
      "StaticText17 StaticText 350,143 25x13 \"90%\" page 2\n"
      "Separator21 Separator 280,132 4x8 \"\" page 2\n"
      "Separator22 Separator 333,132 4x8 \"\" page 2\n"
      "Separator19 Separator 359,132 4x8 \"\" page 2\n"
      "Separator23 Separator 256,132 4x8 \"\" page 2\n"
      "CheckBox7 CheckBox 127,235 243x20 \"Enable self-minimizing keyboard\" page 2\n"
      "Slider5 Slider 215,267 151x16 \"\" page 2\n"
      "StaticText18 StaticText 164,263 42x20 \"Delay:\" page 2\n"
      "Separator24 Separator 222,290 4x8 \"\" page 2\n"
      "Separator25 Separator 353,290 4x8 \"\" page 2\n"
      "StaticText19 StaticText 211,303 25x13 \"1\" page 2\n"
      "Separator26 Separator 274,290 4x8 \"\" page 2\n"
      "Separator27 Separator 248,290 4x8 \"\" page 2\n"
      "Separator30 Separator 300,290 4x8 \"\" page 2\n"
      "CheckBox8 CheckBox 127,322 329x23 \"Allow moving the minimized keyboard\" page 2\n"
      "StaticText23 StaticText 237,303 25x13 \"3\" page 2\n"
      "StaticText24 StaticText 314,303 25x13 \"9\" page 2\n"
      "CheckBox9 CheckBox 106,150 140x20 \"Enable Hover-Click\" page 1\n"
      "StaticText25 StaticText 48,203 123x20 \"Minimized keyboard\" page 2\n"
      "StaticText26 StaticText 48,55 82x20 \"Transparency\" page 2\n"
      "Separator29 Separator 133,65 334x1 \"\" page 2\n"
      "Separator31 Separator 172,210 295x4 \"\" page 2\n"
      "StaticText20 StaticText 264,303 25x13 \"5\" page 2\n"
      "StaticText21 StaticText 290,303 25x13 \"7\" page 2\n"
      "StaticText22 StaticText 342,303 72x13 \"11 seconds\" page 2\n"
      "Slider6 Slider 201,182 146x8 \"\" page 1\n"
      "StaticText27 StaticText 150,173 49x20 \"Delay:\" page 1\n"
      "Separator32 Separator 208,200 4x8 \"\" page 1\n"
      "Separator33 Separator 334,200 4x8 \"\" page 1\n"
      "StaticText28 StaticText 198,210 25x13 \"1\" page 1\n"
      "StaticText29 StaticText 328,210 64x15 \"3 seconds\" page 1\n"
      "Separator34 Separator 233,200 4x8 \"\" page 1\n"
      "Separator35 Separator 284,200 4x8 \"\" page 1\n"
      "Separator36 Separator 258,200 4x8 \"\" page 1\n"
      "Separator37 Separator 309,200 4x8 \"\" page 1\n"
      "Separator39 Separator 324,290 4x8 \"\" page 2\n"
      "Slider7 Slider 209,399 151x16 \"\" page 2\n"
      "CheckBox10 CheckBox 128,366 277x21 \"Make minimized keyboard transparent\" page 2\n"
      "StaticText30 StaticText 158,395 39x20 \"Level:\" page 2\n"
      "Separator20 Separator 216,420 4x8 \"\" page 2\n"
      "Separator40 Separator 293,420 4x8 \"\" page 2\n"
      "StaticText31 StaticText 206,431 25x13 \"0%\" page 2\n"
      "StaticText32 StaticText 338,431 37x13 \"95%\" page 2\n"
      "Separator41 Separator 268,420 4x8 \"\" page 2\n"
      "Separator42 Separator 321,420 4x8 \"\" page 2\n"
      "Separator43 Separator 347,420 4x8 \"\" page 2\n"
      "Separator44 Separator 244,420 4x8 \"\" page 2\n"
      "CheckBox11 CheckBox 106,230 286x25 \"Enable Key Repeat\" page 1\n"
      "Slider8 Slider 201,260 146x23 \"\" page 1\n"
      "StaticText33 StaticText 150,260 49x20 \"Delay:\" page 1\n"
      "Slider9 Slider 203,315 144x25 \"\" page 1\n"
      "StaticText34 StaticText 150,315 41x20 \"Speed:\" page 1\n"
      "Separator45 Separator 208,282 4x8 \"\" page 1\n"
      "Separator46 Separator 334,282 4x8 \"\" page 1\n"
      "Separator47 Separator 208,337 4x8 \"\" page 1\n"
      "Separator48 Separator 334,337 4x8 \"\" page 1\n"
      "StaticText35 StaticText 196,288 30x19 \"Short\" page 1\n"
      "StaticText36 StaticText 321,288 29x19 \"Long\" page 1\n"
      "StaticText37 StaticText 198,344 30x19 \"Fast\" page 1\n"
      "StaticText38 StaticText 321,344 30x19 \"Slow\" page 1\n";
  EXPECT_EQ(Render(Preferenze()), golden);
}

TEST_F(PreferencesTest, ReturnPressesOkAndEscapePressesNothing) {
  PreferencesWindow& p = Open(AllOn());
  p.Show();
  EXPECT_FALSE(ui.Key(p, gui::Key::Escape));
  EXPECT_EQ(gui::Existing<PreferencesWindow>(), &p);
  // Set on beforehand so that its change to spento shows that Return went through OK and did not
  // just close the window.
  w().MenuContestualiAttivi = "acceso";
  EXPECT_TRUE(ui.Key(p, gui::Key::Return));
  EXPECT_EQ(gui::Existing<PreferencesWindow>(), nullptr);
  EXPECT_EQ(w().MenuContestualiAttivi, "spento");
}

TEST_F(PreferencesTest, AfterCloseTheAccessorBuildsAFreshWindowOnTheFirstPage) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Settings s = AllOn();
    s.Parla = "spento";
    PreferencesWindow& p = Open(s);
    p.Show();
    p.TabPanel1->UserSelect(1);
    // These changes are there to be lost: a window that was merely hidden and shown again would
    // still have the second page in front and this box ticked.
    p.CheckBox3->SetValue(true);
    p.Slider1->UserDrag({90});
    ASSERT_TRUE(p.primavolta);
    if (ok) {
      p.PushButton1->Push();
    } else {
      p.PushButton2->Push();
    }
    EXPECT_EQ(gui::Existing<PreferencesWindow>(), nullptr);
    // OK has just stored acceso from the ticked box. Putting spento back means that an unticked
    // box below can come only from filling a new window.
    w().Parla = "spento";

    PreferencesWindow& again = Preferenze();
    EXPECT_FALSE(again.Visible());
    EXPECT_EQ(again.TabPanel1->Value(), 0);
    EXPECT_FALSE(again.CheckBox3->Value());
    // 90 after OK, which stored the drag, and 40 after Cancel, which did not.
    EXPECT_EQ(again.Slider1->Value(), w().volumeclick);
    EXPECT_TRUE(again.primavolta);  // filled again: the volume moved the slider off its design
    again.Close();
  }
}

// ---- filling

TEST_F(PreferencesTest, FillingShowsTheSettingsAndLeavesItsSideEffects) {
  Settings none;  // nothing loaded: on/off settings empty, numbers 0, timers at their design
  // Key repeat is the exception to the empty flags, and it is why the rows built on this show
  // CheckBox11 ticked and Slider8 and Slider9 enabled.
  none.MultiClick = "acceso";
  Settings transparency_off_at_100;
  transparency_off_at_100.TrasparenzaAttiva = "spento";
  // A level that is not 0 while transparency is off shows the two steps of the filling: setting
  // the slider applies 100, then the unticked box applies 0.
  transparency_off_at_100.LivelloTrasparenza = 100;
  transparency_off_at_100.volumeclick = 70;
  transparency_off_at_100.MultiClick = "spento";
  transparency_off_at_100.AutoClick = "spento";
  transparency_off_at_100.auto_click_ms = 2500;
  Settings opaque_above_off = AllOn();
  opaque_above_off.TrasparenzaGraduale = "spento";
  opaque_above_off.LivelloTrasparenza = 170;
  opaque_above_off.LivelloTrasparenzaFinRidotte = 75;
  // The opaque-when-above flag is on but transparency is not. The box is expected unticked, so the
  // result is the same as with no settings.
  Settings opaque_above_without_transparency = none;
  opaque_above_without_transparency.TrasparenzaAttiva = "spento";
  opaque_above_without_transparency.TrasparenzaGraduale = "acceso";
  Settings upper_case = AllOn();
  upper_case.SuonoTasto = "ACCESO";
  upper_case.Parla = "Acceso";

  // Each row gives the settings, what the controls then show, and what the filling changed outside
  // the window. With no settings the volume of 0 becomes 50 while Slider1 stays at its design
  // value of 70, and the period of 0 is held to the 60 at which Slider5 begins.
  struct Row {
    const char* name;
    Settings settings;
    // The last two enabled flags are the labels StaticText33 and StaticText34. Filling leaves them
    // 0 even with key repeat on, while switching the boxes off and on makes them 1, as
    // CheckBoxesEnableWhatBelongsToThem shows.
    Shown shown;
    int volumeclick_after;
    int ntrasparenza_after;  // was 77 before
    int livello_after;
    // The calls in order. When transparency is on and the opaque-when-above box is off, a level of
    // 170 is taken over with no call; when that box is on, the level is applied once.
    std::vector<std::string> calls;
    // True when the filling moved Slider1 from its design value of 70, which uses up the one
    // silent change; a stored 70 or 0 leaves it false.
    bool primavolta;
  };
  // clang-format off
  const Row rows[] = {
      {"no settings loaded", none,
       {"0000000001", "000001100000000", {70, 0, 60, 2000, 0, 600, 200}},
       50, 77, 0, {"k0", "k0"}, false},
      {"everything on", AllOn(),
       {"1111111111", "111111111111100", {40, 120, 300, 1500, 30, 800, 300}},
       40, 120, 120, {"k120"}, true},
      {"transparency off, level 100", transparency_off_at_100,
       {"0000000000", "000000000000000", {70, 100, 60, 2500, 0, 600, 200}},
       70, 77, 100, {"k100", "k0"}, false},
      {"transparency off, opaque when above on", opaque_above_without_transparency,
       {"0000000001", "000001100000000", {70, 0, 60, 2000, 0, 600, 200}},
       50, 77, 0, {"k0", "k0"}, false},
      {"transparency on, opaque when above off", opaque_above_off,
       {"1110111111", "111111111111100", {40, 170, 300, 1500, 75, 800, 300}},
       40, 170, 170, {}, true},
      {"flags in any case", upper_case,
       {"1111111111", "111111111111100", {40, 120, 300, 1500, 30, 800, 300}},
       40, 120, 120, {"k120"}, true},
  };
  // clang-format on
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // No row's level is 77, so finding it afterwards means that the filling left NTrasparenza
    // alone, as it does in the rows with transparency off.
    w().NTrasparenza = 77;
    PreferencesWindow& p = Open(row.settings);
    EXPECT_EQ(Read(p), row.shown);
    EXPECT_EQ(w().volumeclick, row.volumeclick_after);
    EXPECT_EQ(w().NTrasparenza, row.ntrasparenza_after);
    EXPECT_EQ(w().LivelloTrasparenza, row.livello_after);
    // The opening level is kept apart because previews overwrite LivelloTrasparenza while the
    // window is open; Cancel puts the opening level back.
    EXPECT_EQ(p.LivelloTraIniziale, row.livello_after);
    EXPECT_EQ(TransparencyCalls(), row.calls);
    EXPECT_EQ(p.primavolta, row.primavolta);
    EXPECT_TRUE(VolumesPlayed().empty());
    EXPECT_FALSE(p.Visible());
  }
}

// ---- OK and Cancel

TEST_F(PreferencesTest, OkWritesEveryControlBackIntoTheSettingsAndTimers) {
  // Apart from MultiClick, the flags start unset, so an acceso or spento found in them at the end
  // was written by OK.
  Settings s;
  s.MultiClick = "spento";
  PreferencesWindow& p = Open(s);
  // The user's choices, on both pages.
  p.CheckBox1->SetValue(true);
  p.Slider1->UserDrag({30});
  p.CheckBox2->SetValue(true);
  p.CheckBox3->SetValue(true);
  p.CheckBox6->SetValue(true);
  // Slider4 is live, so the two values of this drag give two previews, k150 and k160, and the last
  // is what OK stores.
  p.Slider4->UserDrag({150, 160});
  p.CheckBox5->SetValue(true);
  p.CheckBox7->SetValue(false);
  p.Slider5->UserDrag({420});
  p.CheckBox8->SetValue(false);
  p.CheckBox9->SetValue(true);
  p.Slider6->UserDrag({2400});
  p.CheckBox10->SetValue(true);
  p.Slider7->UserDrag({50});
  p.CheckBox11->SetValue(true);
  p.Slider8->UserDrag({900});
  p.Slider9->UserDrag({350});
  // Modes and flag are set to something OK must change, so that timers found at 0 were stopped by
  // it.
  w().TimerMenu1->SetMode(2);
  w().TimerMenu2->SetMode(2);
  w().MenuContestualiAttivi = "acceso";

  p.PushButton1->Push();

  KeyboardWindow& k = w();
  EXPECT_EQ(k.SuonoTasto, "acceso");
  EXPECT_EQ(k.volumeclick, 30);
  EXPECT_EQ(k.Parla, "acceso");
  EXPECT_EQ(k.TimerMenu1->Mode(), 0);
  EXPECT_EQ(k.TimerMenu2->Mode(), 0);
  EXPECT_EQ(k.MenuContestualiAttivi, "spento");
  EXPECT_EQ(k.EvidenziaTasto, "acceso");
  EXPECT_EQ(k.TrasparenzaAttiva, "acceso");
  EXPECT_EQ(k.TrasparenzaFinRidotte, "acceso");
  EXPECT_EQ(k.TrasparenzaGraduale, "acceso");
  // The level counts as applied because CheckBox5 is ticked; the next test covers the other case.
  EXPECT_EQ(k.NTrasparenza, 160);
  EXPECT_EQ(k.EffettoScomparsa, "spento");
  EXPECT_EQ(k.Fin2Libera, "spento");
  EXPECT_EQ(k.AutoClick, "acceso");
  EXPECT_EQ(k.TimerAutoClick->Period(), 2400);
  // Three timers take their period from the one slider, Slider6.
  EXPECT_EQ(k.TimerAutoClickTastiSpeciali->Period(), 2400);
  EXPECT_EQ(k.TimerAutoClickTastiModificatori->Period(), 2400);
  EXPECT_EQ(k.MultiClick, "acceso");
  EXPECT_EQ(k.TimerRitardoInizioMultiClick->Period(), 900);
  EXPECT_EQ(k.TimerMultiClick->Period(), 350);
  // Stored although self-minimizing is off: the delay does not depend on CheckBox7.
  EXPECT_EQ(k.TempoFinestraScomparsa, 420);
  EXPECT_EQ(k.LivelloTrasparenza, 160);
  EXPECT_EQ(k.LivelloTrasparenzaFinRidotte, 50);
  EXPECT_EQ(gui::Existing<PreferencesWindow>(), nullptr);
  // OK applies no transparency itself: the previews' calls are all there are.
  EXPECT_EQ(TransparencyCalls(),
            (std::vector<std::string>{"k0", "k0", "k0", "k150", "k160", "m50"}));
}

TEST_F(PreferencesTest, OkSetsTheAppliedLevelOnlyWithOpaqueWhenAboveChecked) {
  for (bool opaque_above : {false, true}) {
    SCOPED_TRACE(opaque_above ? "opaque when above" : "always transparent");
    PreferencesWindow& p = Open(AllOn());
    // Set after Open, because filling with transparency on writes 120 here.
    w().NTrasparenza = 33;  // where a fade has got to
    p.CheckBox5->SetValue(opaque_above);
    p.Slider4->UserDrag({150});
    ASSERT_TRUE(p.CheckBox6->Value());
    p.PushButton1->Push();
    EXPECT_EQ(w().TrasparenzaAttiva, "acceso");
    EXPECT_EQ(w().LivelloTrasparenza, 150);
    // With the box unticked the 33 stays, though the stored level has become 150.
    EXPECT_EQ(w().NTrasparenza, opaque_above ? 150 : 33);
  }
}

TEST_F(PreferencesTest, OkKeepsTheTimersOfFeaturesSwitchedOffAndStoresTheVolumeAnyway) {
  // Dwell typing and key repeat off: their periods stay, whatever the sliders say.
  Settings s = AllOn();
  PreferencesWindow& p = Open(s);
  // A period unlike the 1500 of TimerAutoClick, so the checks can tell a timer left alone from one
  // given another timer's value.
  w().TimerAutoClickTastiSpeciali->SetPeriod(1000);
  w().TimerAutoClickTastiModificatori->SetPeriod(1000);
  p.Slider6->UserDrag({2900});
  p.Slider8->UserDrag({1700});
  p.Slider9->UserDrag({450});
  p.CheckBox9->SetValue(false);
  p.CheckBox11->SetValue(false);
  p.CheckBox1->SetValue(false);
  p.Slider1->UserDrag({10});
  p.PushButton1->Push();
  EXPECT_EQ(w().TimerAutoClick->Period(), 1500);
  EXPECT_EQ(w().TimerAutoClickTastiSpeciali->Period(), 1000);
  EXPECT_EQ(w().TimerAutoClickTastiModificatori->Period(), 1000);
  EXPECT_EQ(w().TimerRitardoInizioMultiClick->Period(), 800);
  EXPECT_EQ(w().TimerMultiClick->Period(), 300);
  EXPECT_EQ(w().AutoClick, "spento");
  EXPECT_EQ(w().MultiClick, "spento");
  EXPECT_EQ(w().SuonoTasto, "spento");
  EXPECT_EQ(w().volumeclick, 10);

  // A stored volume of 0: filling made it 50, and OK without touching the slider stores 70.
  s.volumeclick = 0;
  // The slider still shows its design value of 70, because filling from 0 does not move it.
  Open(s).PushButton1->Push();
  EXPECT_EQ(w().volumeclick, 70);
  // Open writes 0 again; Cancel then stores no slider value, so the 50 from the filling remains.
  Open(s).PushButton2->Push();
  EXPECT_EQ(w().volumeclick, 50);
}

TEST_F(PreferencesTest, OkShowsAndHidesTheKeyboardsByTheSelfMinimisingOptions) {
  struct Row {
    bool self_minimising, movable;
    bool keyboard_shown, mini_shown, mini_moved, fade_started;
  };
  // With both off the keyboard stays and the mini window does not show. In the other three rows
  // the keyboard is hidden and the mini window shown: self-minimizing alone also moves it to the
  // keyboard's corner, while both together leave it where it was and start the fade.
  const Row rows[] = {{false, false, true, false, false, false},
                      {true, false, false, true, true, false},
                      {false, true, false, true, false, false},
                      {true, true, false, true, false, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message()
                 << "self-minimising " << row.self_minimising << " movable " << row.movable);
    // Each row starts again from a shown keyboard and a hidden mini window at different corners,
    // since the row before may have left them the other way round.
    w().Show();
    w().SetLeft(210);
    w().SetTop(330);
    Finestra2().Hide();
    Finestra2().SetLeft(5);
    Finestra2().SetTop(6);
    // Values opposite to those of a started fade, which sets r to 0, TimerTraspON to 0 and
    // TimerTraspOFF to 2.
    w().r = 9;
    w().TimerTraspON->SetMode(2);
    w().TimerTraspOFF->SetMode(0);
    PreferencesWindow& p = Open(Settings{});
    p.CheckBox7->SetValue(row.self_minimising);
    p.CheckBox8->SetValue(row.movable);
    p.PushButton1->Push();

    EXPECT_EQ(w().Visible(), row.keyboard_shown);
    EXPECT_EQ(Finestra2().Visible(), row.mini_shown);
    EXPECT_EQ(Finestra2().Left(), row.mini_moved ? 210 : 5);
    EXPECT_EQ(Finestra2().Top(), row.mini_moved ? 330 : 6);
    EXPECT_EQ(w().r, row.fade_started ? 0 : 9);
    EXPECT_EQ(w().TimerTraspON->Mode(), row.fade_started ? 0 : 2);
    EXPECT_EQ(w().TimerTraspOFF->Mode(), row.fade_started ? 2 : 0);
    // Stops the timers, so a fade started here does not go on into the next row or past the test.
    w().TimerTraspON->SetMode(0);
    w().TimerTraspOFF->SetMode(0);
  }
}

TEST_F(PreferencesTest, CancelPutsBackTheStoredAndAppliedTransparencyLevel) {
  struct Row {
    const char* stored;  // TrasparenzaAttiva
    const char* applied_after;
  };
  // In both rows the stored level is 120. It is applied again only if the stored flag is on;
  // otherwise the keyboard goes back to opaque, k0, whatever was previewed.
  for (const Row& row : {Row{"acceso", "k120"}, Row{"spento", "k0"}}) {
    SCOPED_TRACE(row.stored);
    Settings s = AllOn();
    s.TrasparenzaAttiva = row.stored;
    s.volumeclick = 0;
    PreferencesWindow& p = Open(s);
    p.CheckBox6->SetValue(true);  // previewed, never stored
    p.Slider4->UserDrag({200, 220});
    p.CheckBox10->SetValue(true);
    p.Slider7->UserDrag({60});
    w().NTrasparenza = 33;  // as a fade may leave it
    // Changed after the window was filled, so the ticked highlight box and the setting disagree; a
    // Cancel that wrote the boxes back would turn it on again.
    w().EvidenziaTasto = "spento";

    p.PushButton2->Push();

    EXPECT_EQ(gui::Existing<PreferencesWindow>(), nullptr);
    EXPECT_EQ(w().LivelloTrasparenza, 120);
    EXPECT_EQ(w().NTrasparenza, 120);
    EXPECT_EQ(TransparencyCalls().back(), row.applied_after);
    EXPECT_EQ(Finestra2().Transparency(), 60);  // the mini window keeps its preview
    EXPECT_EQ(w().TrasparenzaAttiva, row.stored);
    EXPECT_EQ(w().EvidenziaTasto, "spento");
    // This change comes from the filling of a volume of 0, and Cancel does not undo it.
    EXPECT_EQ(w().volumeclick, 50);
  }
}

TEST_F(PreferencesTest, CancelRestartsTheFadeOnlyForAVisibleSelfMinimisingKeyboard) {
  struct Row {
    const char* self_minimising;
    bool keyboard_visible;
    bool restarted;
  };
  for (const Row& row :
       {Row{"acceso", true, true}, Row{"acceso", false, false}, Row{"spento", true, false}}) {
    SCOPED_TRACE(::testing::Message() << row.self_minimising << " " << row.keyboard_visible);
    PreferencesWindow& p = Open(Settings{});
    // Set after Open, so CheckBox7 still shows the unset flag as off. The fade restarts even so,
    // because Cancel goes by the stored setting and not by the box.
    w().EffettoScomparsa = row.self_minimising;
    row.keyboard_visible ? w().Show() : w().Hide();
    w().r = 9;
    w().TimerTraspON->SetMode(2);
    w().TimerTraspOFF->SetMode(0);
    p.PushButton2->Push();
    EXPECT_EQ(w().r, row.restarted ? 0 : 9);
    EXPECT_EQ(w().TimerTraspON->Mode(), row.restarted ? 0 : 2);
    EXPECT_EQ(w().TimerTraspOFF->Mode(), row.restarted ? 2 : 0);
    EXPECT_EQ(w().Visible(), row.keyboard_visible);
    w().TimerTraspON->SetMode(0);
    w().TimerTraspOFF->SetMode(0);
  }
}

TEST_F(PreferencesTest, OkInsideTheModalLoopOfThePreferencesCommandEndsIt) {
  Settings s = AllOn();
  // With both options off, OK leaves the keyboard in view, which is checked at the end.
  s.EffettoScomparsa = "spento";
  s.Fin2Libera = "spento";
  // Set up before the menu command, because the command runs the modal loop and does not come back
  // until something in it closes the window.
  ui.WhenModal([&](gui::Window& modal) {
    auto& p = dynamic_cast<PreferencesWindow&>(modal);
    // AllOn had this on, so spento afterwards shows that OK ran inside the loop.
    p.CheckBox3->SetValue(false);
    ui.Key(p, gui::Key::Return);
  });
  Open(s);
  ASSERT_TRUE(ui.ChooseMenu("ApplePreferenze"));
  EXPECT_EQ(ui.StarvedModals(), 0);
  EXPECT_EQ(w().Parla, "spento");
  EXPECT_TRUE(w().Visible());
  EXPECT_EQ(gui::Existing<PreferencesWindow>(), nullptr);
}

// ---- live check boxes and sliders

TEST_F(PreferencesTest, FirstVolumeChangeIsSilentAndLaterOnesPlayTheClickAtTheNewVolume) {
  Settings s;
  s.volumeclick = 70;  // the design value: filling changes nothing
  s.SuonoTasto = "spento";
  PreferencesWindow& p = Open(s);
  ASSERT_FALSE(p.primavolta);
  // This is the first change since the window was built, so it sets primavolta and plays nothing.
  p.Slider1->UserDrag({40});
  EXPECT_TRUE(p.primavolta);
  EXPECT_TRUE(VolumesPlayed().empty());
  p.Slider1->UserDrag({20, 60});  // not live: one change at the release
  // A page step is 20, so the slider goes from 60 to 80, a second change with a second sound.
  p.Slider1->UserPageSteps(1);
  EXPECT_EQ(VolumesPlayed(), (std::vector<int>{60, 80}));
  EXPECT_EQ(ui.SoundsPlayed().back().path, Click1()->Path());
  EXPECT_EQ(w().volumeclick, 70);  // stored only by OK
}

TEST_F(PreferencesTest, VolumePreviewWithoutTheClickSoundPlaysNothing) {
  testing_support::TempDir empty;
  application().SetResourceFolder(empty.path().string());
  // A click sound loaded earlier could otherwise still be used, though the folder is now empty.
  ForgetResources();
  Settings s;
  s.volumeclick = 40;  // the filling's change is the silent first one
  PreferencesWindow& p = Open(s);
  // The second change, which would play if there were a sound; the slider must take the new value
  // all the same.
  p.Slider1->UserDrag({90});
  EXPECT_TRUE(VolumesPlayed().empty());
  EXPECT_EQ(p.Slider1->Value(), 90);
}

TEST_F(PreferencesTest, LiveTransparencyPreviewsFollowEveryValueOfADrag) {
  Settings s = AllOn();
  PreferencesWindow& p = Open(s);
  Finestra2().Hide();
  // k120 is from the filling. The drag adds one call per value, with 250 held to the slider's
  // maximum of 240.
  p.Slider4->UserDrag({130, 140, 250, 0});
  EXPECT_EQ(TransparencyCalls(), (std::vector<std::string>{"k120", "k130", "k140", "k240", "k0"}));
  // The setting follows the drag at once, without waiting for OK.
  EXPECT_EQ(w().LivelloTrasparenza, 0);

  p.Slider7->UserDrag({10, 95});
  EXPECT_EQ(TransparencyCalls().back(), "m95");
  EXPECT_FALSE(Finestra2().Visible());

  // Unchecked: the keyboard level is still written, but nothing is applied.
  p.CheckBox6->SetValue(false);
  p.CheckBox10->SetValue(false);
  // Counted after the boxes are unticked, as unticking makes calls of its own, k0 and m0.
  size_t calls = TransparencyCalls().size();
  p.Slider4->UserDrag({60});
  p.Slider7->UserDrag({20});
  EXPECT_EQ(TransparencyCalls().size(), calls);
  EXPECT_EQ(w().LivelloTrasparenza, 60);
  p.Close();
}

TEST_F(PreferencesTest, CheckBoxesEnableWhatBelongsToThem) {
  PreferencesWindow& p = Open(AllOn());
  ASSERT_EQ(Read(p).enabled, "111111111111100");

  // Transparency off: opaque at once, the opaque-when-above box unchecked and disabled; on again:
  // the level applied, the box enabled but left unchecked.
  p.CheckBox6->SetValue(false);
  EXPECT_EQ(TransparencyCalls().back(), "k0");
  EXPECT_FALSE(p.CheckBox5->Value());
  p.CheckBox6->SetValue(true);
  EXPECT_EQ(TransparencyCalls().back(), "k120");
  EXPECT_FALSE(p.CheckBox5->Value());
  EXPECT_TRUE(p.CheckBox5->Enabled());

  // The minimized keyboard's transparency off: opaque at once; on again: no level until a change.
  p.CheckBox10->SetValue(false);
  EXPECT_EQ(TransparencyCalls().back(), "m0");
  size_t calls = TransparencyCalls().size();
  p.CheckBox10->SetValue(true);
  EXPECT_EQ(TransparencyCalls().size(), calls);

  for (auto* box : {p.CheckBox1, p.CheckBox6, p.CheckBox7, p.CheckBox9, p.CheckBox10, p.CheckBox11})
    box->SetValue(false);
  // Six boxes govern all fifteen flags: CheckBox5's own flag follows CheckBox6, which is why
  // CheckBox5 is not in the list.
  EXPECT_EQ(Read(p).enabled, "000000000000000");
  for (auto* box : {p.CheckBox1, p.CheckBox6, p.CheckBox7, p.CheckBox9, p.CheckBox10, p.CheckBox11})
    box->SetValue(true);
  EXPECT_EQ(Read(p).enabled, "111111111111111");

  // The boxes and sliders without handlers change nothing outside the window.
  std::string highlight = w().EvidenziaTasto;
  p.CheckBox2->SetValue(!p.CheckBox2->Value());
  p.CheckBox3->SetValue(!p.CheckBox3->Value());
  p.CheckBox8->SetValue(!p.CheckBox8->Value());
  p.Slider5->UserDrag({600});
  p.Slider6->UserDrag({1200});
  EXPECT_EQ(w().EvidenziaTasto, highlight);
  EXPECT_EQ(w().TempoFinestraScomparsa, 300);
  EXPECT_EQ(w().TimerAutoClick->Period(), 1500);
  p.Close();
}

}  // namespace
}  // namespace keyboard::tests
