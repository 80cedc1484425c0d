// The keyboard window as constructed: its controls, their classes, design values and bindings.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "gui/gui.h"
#include "keyboard/Finestra1.h"
#include "keyboard/construction/creator.h"
#include "keyboard/construction/resources.h"
#include "keyboard/core/key_tables.h"
#include "keyboard/tests/keyboard_fixture.h"

namespace keyboard::tests {
namespace {

using ConstructionTest = KeyboardTest;

// The order of the casts matters: a Tasto is also a bottone and a bottone is also a BevelButton,
// so the most derived class has to be tried first. With BevelButton first, the 85 keys would be
// counted as plain buttons.
std::string KindOf(gui::Control& c) {
  if (dynamic_cast<keyboard::Tasto*>(&c)) return "Tasto";
  if (dynamic_cast<bottone*>(&c)) return "bottone";
  if (dynamic_cast<gui::BevelButton*>(&c)) return "BevelButton";
  if (dynamic_cast<gui::EditField*>(&c)) return "EditField";
  if (dynamic_cast<gui::DisclosureTriangle*>(&c)) return "DisclosureTriangle";
  if (dynamic_cast<gui::Separator*>(&c)) return "Separator";
  if (dynamic_cast<gui::Timer*>(&c)) return "Timer";
  // A class not tried above appears under its own type name, so the comparison of kinds fails and
  // shows which class it was.
  return typeid(c).name();
}

TEST_F(ConstructionTest, TastoArrayHoldsItsEightyFiveIndicesAndNoOthers) {
  // The four runs hold 43, 23, 16 and 3 indices, 85 together. The gaps are 43, 44, 68 and 85 to
  // 89, and code that walks the array by index has to expect null there.
  std::set<int> expected;
  for (int i = 0; i <= 42; ++i) expected.insert(i);
  for (int i = 45; i <= 67; ++i) expected.insert(i);
  for (int i = 69; i <= 84; ++i) expected.insert(i);
  for (int i = 90; i <= 92; ++i) expected.insert(i);
  ASSERT_EQ(expected.size(), 85u);

  std::set<int> found;
  for (gui::Control* c : w().Elements("Tasto")) {
    EXPECT_TRUE(dynamic_cast<keyboard::Tasto*>(c)) << "element " << c->Index();
    EXPECT_TRUE(found.insert(c->Index()).second) << "index " << c->Index() << " twice";
  }
  EXPECT_EQ(found, expected);
  // The range goes past both ends of the array as well as through its gaps. The typed accessor and
  // the lookup by name must agree: the same control where the index exists, null from both where
  // it does not.
  for (int i = -1; i <= 100; ++i) {
    bool present = expected.count(i) > 0;
    EXPECT_EQ(w().Tasto(i) != nullptr, present) << "Tasto(" << i << ")";
    EXPECT_EQ(w().Find("Tasto", i) != nullptr, present) << "found by name and index " << i;
    if (present) {
      EXPECT_EQ(w().Tasto(i), w().Find("Tasto", i));
    }
  }
}

TEST_F(ConstructionTest, OneHundredTwentySixControlsByKind) {
  std::map<std::string, int> kinds;
  // The kinds add up to the total: 85 + 20 + 6 + 1 + 2 + 1 + 11 = 126. A control that changes
  // class keeps the total right but moves the count of two kinds.
  for (int i = 0; i < w().ControlCount(); ++i) ++kinds[KindOf(w().ControlAt(i))];
  EXPECT_EQ(w().ControlCount(), 126);
  EXPECT_EQ(kinds, (std::map<std::string, int>{{"Tasto", 85},
                                               {"bottone", 20},
                                               {"BevelButton", 6},
                                               {"EditField", 1},
                                               {"DisclosureTriangle", 2},
                                               {"Separator", 1},
                                               {"Timer", 11}}));
}

// What each control binds, in order, as the window's event tables give it.
std::vector<std::string> ExpectedEvents(const std::string& name) {
  // The lists are compared element by element with the names a control reports, so the order in
  // them counts as much as the content.
  const std::vector<std::string> key = {"MouseUp", "MouseDown", "MouseExit", "MouseEnter",
                                        "Action"};
  // The same as the list above without the press and the release: these buttons act on Action
  // alone and use the mouse events just for entering and leaving.
  const std::vector<std::string> hover = {"MouseExit", "MouseEnter", "Action"};
  const std::set<std::string> key_named = {"TastoDel", "TastoSpazio", "TastoSU",
                                           "TastoGIU", "TastoDESTRA", "TastoSINISTRA"};
  const std::set<std::string> hover_named = {
      "TastoLock",  "TastoShift1",   "TastoShift2", "TastoContr1",  "TastoContr2", "TastoOpt1",
      "TastoOpt2",  "TastoCom1",     "TastoCom2",   "TastoTab",     "TastoRet",    "TastoEnt",
      "tastoCopia", "tastoSelTutto", "TastoPREF",   "tastoIncolla", "tastoTaglia"};
  // The elements of the array share the name "Tasto", so this one test covers all 85 of them
  // whatever their index.
  if (name == "Tasto" || key_named.count(name)) return key;
  if (hover_named.count(name)) return hover;
  // The one button that takes the press but not the release.
  if (name == "TastoLabel") return {"MouseDown", "MouseExit", "MouseEnter", "Action"};
  if (name == "CampoTesto") return {"MouseDown", "TextChange"};
  if (name == "Separator1") return {};
  return {"Action"};  // the triangles, tastoLeggi, TastoMINI and the timers
}

TEST_F(ConstructionTest, EachControlBindsItsEventsInOrder) {
  for (int i = 0; i < w().ControlCount(); ++i) {
    gui::Control& c = w().ControlAt(i);
    EXPECT_EQ(c.Handlers().Names(), ExpectedEvents(c.Name()))
        << c.Name() << " (" << c.Index() << ")";
  }
  // So Tab, Return and Enter never start key repeat: they take no press over.
  for (bottone* b : {w().TastoTab, w().TastoRet, w().TastoEnt}) {
    EXPECT_FALSE(b->Handlers().Has("MouseDown")) << b->Name();
    EXPECT_FALSE(b->Handlers().Has("MouseUp")) << b->Name();
  }
}

TEST_F(ConstructionTest, NamedMembersAreTheControlsOfThoseNames) {
  const std::vector<std::pair<const char*, gui::Control*>> members = {
      {"TastoLock", w().TastoLock},
      {"TastoShift1", w().TastoShift1},
      {"TastoTab", w().TastoTab},
      {"TastoDel", w().TastoDel},
      {"TastoRet", w().TastoRet},
      {"TastoShift2", w().TastoShift2},
      {"TastoSpazio", w().TastoSpazio},
      {"TastoEnt", w().TastoEnt},
      {"TastoContr1", w().TastoContr1},
      {"TastoOpt1", w().TastoOpt1},
      {"TastoCom1", w().TastoCom1},
      {"CampoTesto", w().CampoTesto},
      {"TastoSU", w().TastoSU},
      {"TastoGIU", w().TastoGIU},
      {"TastoDESTRA", w().TastoDESTRA},
      {"TastoSINISTRA", w().TastoSINISTRA},
      {"TastoOpt2", w().TastoOpt2},
      {"TastoCom2", w().TastoCom2},
      {"TastoContr2", w().TastoContr2},
      {"tastoCopia", w().tastoCopia},
      {"tastoSelTutto", w().tastoSelTutto},
      {"TastoLabel", w().TastoLabel},
      {"TastoPREF", w().TastoPREF},
      {"tastoIncolla", w().tastoIncolla},
      {"tastoTaglia", w().tastoTaglia},
      {"FrecciaAppunti", w().FrecciaAppunti},
      {"tastoLeggi", w().tastoLeggi},
      {"TimerMenu1", w().TimerMenu1},
      {"TimerMenu2", w().TimerMenu2},
      {"TimerTraspON", w().TimerTraspON},
      {"TimerTraspOFF", w().TimerTraspOFF},
      {"Separator1", w().Separator1},
      {"FrecciaToolbar", w().FrecciaToolbar},
      {"TastoMINI", w().TastoMINI},
      {"TimerFin2OFF", w().TimerFin2OFF},
      {"TimerFin2ON", w().TimerFin2ON},
      {"TimerAutoClick", w().TimerAutoClick},
      {"TimerAutoClickTastiSpeciali", w().TimerAutoClickTastiSpeciali},
      {"TimerAutoClickTastiModificatori", w().TimerAutoClickTastiModificatori},
      {"TimerMultiClick", w().TimerMultiClick},
      {"TimerRitardoInizioMultiClick", w().TimerRitardoInizioMultiClick}};
  // 126 controls less the 85 of the array leave 41 named ones, one for each pair above. A control
  // added to the window needs its member here and the total changed with it.
  EXPECT_EQ(members.size(), 126u - 85u);
  for (auto [name, member] : members) {
    ASSERT_NE(member, nullptr) << name;
    // Comparing pointers shows that a member is the very control found under that name. Two
    // members swapped by mistake would pass the null check above and fail here.
    EXPECT_EQ(member, w().Find(name)) << name;
  }
}

TEST_F(ConstructionTest, HiddenAndDisabledControls) {
  const std::set<std::string> hidden = {"CampoTesto",    "TastoLabel",     "tastoCopia",
                                        "tastoSelTutto", "TastoPREF",      "tastoIncolla",
                                        "tastoTaglia",   "FrecciaAppunti", "tastoLeggi",
                                        "Separator1",    "FrecciaToolbar"};
  for (int i = 0; i < w().ControlCount(); ++i) {
    // Timers are controls without a place on the window, so the cast gives null for the eleven of
    // them.
    auto* c = dynamic_cast<gui::RectControl*>(&w().ControlAt(i));
    if (!c) continue;  // timers
    std::string what = c->Name() + " (" + std::to_string(c->Index()) + ")";
    EXPECT_EQ(c->Visible(), !hidden.count(c->Name())) << what;
    // Disabled and hidden are separate: both triangles are hidden as well, while Tasto 49 is
    // visible, disabled and, as checked after the loop, without a caption.
    bool disabled = c->Name() == "FrecciaAppunti" || c->Name() == "FrecciaToolbar" ||
                    (c->Name() == "Tasto" && c->Index() == 49);
    EXPECT_EQ(c->Enabled(), !disabled) << what;
    // This holds for the notes field too, although it is an edit field.
    EXPECT_FALSE(c->AcceptFocus()) << what;
  }
  EXPECT_EQ(w().Tasto(49)->Caption(), "");
}

// The captions that start-up never changes, as the design lists them by row: every key button
// but the 47 character keys that the keyboard layout captions.
struct DesignCaption {
  // The name "Tasto" stands for an element of the array and needs the index below; other names are
  // unique in the window.
  const char* name;
  int index;  // -1 for a named control
  // The stored caption, before any "&" in it is interpreted for display.
  const char* caption;
};

// clang-format off
constexpr DesignCaption kDesignCaptions[] = {
    // function keys
    {"Tasto", 69, "f1"},  {"Tasto", 70, "f2"},  {"Tasto", 71, "f3"},  {"Tasto", 72, "f4"},
    {"Tasto", 73, "f5"},  {"Tasto", 74, "f6"},  {"Tasto", 75, "f7"},  {"Tasto", 77, "f8"},
    {"Tasto", 78, "f9"},  {"Tasto", 79, "f10"}, {"Tasto", 80, "f11"}, {"Tasto", 81, "f12"},
    {"Tasto", 82, "f13"}, {"Tasto", 83, "f14"}, {"Tasto", 84, "f15"},
    // top 45
    {"TastoDel", -1, "Del"},
    {"Tasto", 67, "Hel"}, {"Tasto", 66, "Ho"}, {"Tasto", 65, "Up"},
    {"Tasto", 49, ""}, {"Tasto", 50, "="}, {"Tasto", 51, "/"}, {"Tasto", 52, "*"},
    // top 65
    {"TastoTab", -1, "Tab"},
    {"Tasto", 64, "Del"}, {"Tasto", 91, "End"}, {"Tasto", 92, "Dn"},
    {"Tasto", 53, "7"}, {"Tasto", 54, "8"}, {"Tasto", 55, "9"}, {"Tasto", 56, "-"},
    // top 85
    {"TastoLock", -1, "Lock"}, {"TastoRet", -1, "Ret"},
    {"Tasto", 57, "4"}, {"Tasto", 58, "5"}, {"Tasto", 59, "6"}, {"Tasto", 60, "+"},
    // top 105
    {"TastoShift1", -1, "Shift"}, {"TastoShift2", -1, "Shift"}, {"TastoSU", -1, ""},
    {"Tasto", 61, "1"}, {"Tasto", 62, "2"}, {"Tasto", 63, "3"}, {"TastoEnt", -1, "Ent"},
    // top 125
    {"TastoContr1", -1, "Ctl"}, {"TastoOpt1", -1, "Opt"}, {"TastoCom1", -1, "Com"},
    {"TastoSpazio", -1, " "},
    {"TastoContr2", -1, "Ctl"}, {"TastoOpt2", -1, "Opt"}, {"TastoCom2", -1, "Com"},
    {"TastoSINISTRA", -1, ""}, {"TastoGIU", -1, ""}, {"TastoDESTRA", -1, ""},
    {"Tasto", 0, "0"}, {"Tasto", 76, ","},
    // toolbar row
    {"TastoLabel", -1, "Labels"}, {"tastoTaglia", -1, "Cut"}, {"tastoCopia", -1, "Copy"},
    {"tastoSelTutto", -1, "Sel all"}, {"tastoIncolla", -1, "Paste"}, {"TastoPREF", -1, "Pref"},
};
// clang-format on

TEST_F(ConstructionTest, KeysTheLayoutDoesNotCaptionKeepTheirDesignCaptionsThroughStartUp) {
  // Every key button is either captioned by the layout or listed above, and nothing twice.
  std::set<std::pair<std::string, int>> layout_keys, listed;
  // Named controls are entered with index -1 and array keys with their own index, so both sets use
  // the same kind of pair and can be compared.
  for (const CaptionRow& row : CaptionTable()) layout_keys.insert({"Tasto", row.tasto});
  for (const DesignCaption& d : kDesignCaptions) {
    EXPECT_TRUE(listed.insert({d.name, d.index}).second) << d.name << " " << d.index;
    EXPECT_FALSE(layout_keys.count({d.name, d.index})) << d.name << " " << d.index;
  }
  // Counting closes the check from the other side. The loop shows that no button is left out of
  // the two sets, and the equal totals show that the sets name no button that does not exist: 62
  // listed and 47 from the layout make 109.
  size_t buttons = 0;
  for (int i = 0; i < w().ControlCount(); ++i) {
    auto* b = dynamic_cast<gui::BevelButton*>(&w().ControlAt(i));
    if (!b || b->Name() == "tastoLeggi" || b->Name() == "TastoMINI") continue;  // not keys
    ++buttons;
    // A named button is looked up with -1 whatever index it reports itself, to match the way the
    // table writes it.
    const std::pair<std::string, int> key{b->Name(), b->Name() == "Tasto" ? b->Index() : -1};
    EXPECT_TRUE(listed.count(key) || layout_keys.count(key)) << key.first << " " << key.second;
  }
  EXPECT_EQ(buttons, listed.size() + layout_keys.size());

  // The unstarted pass has to come first, since both passes use the same window and a start cannot
  // be taken back.
  for (const bool started : {false, true}) {
    if (started) Start();
    SCOPED_TRACE(started ? "after start-up" : "as created");
    for (const DesignCaption& d : kDesignCaptions) {
      auto* b = dynamic_cast<gui::BevelButton*>(w().Find(d.name, d.index));
      ASSERT_NE(b, nullptr) << d.name << " " << d.index;
      EXPECT_EQ(b->Caption(), d.caption) << d.name << " " << d.index;
    }
  }
}

// What a window of the program covers last where it cannot open beside the keys: the keys that
// typing a name or a number into it needs, found here by what they show or by their names.
TEST_F(ConstructionTest, TheKeysTypingANameNeedsAreTheOnesKeptUncovered) {
  // A few keys of a US layout, by their Mac key codes.
  for (auto [code, character] : {std::pair{0x00, "a"}, {0x0C, "q"}, {0x06, "z"}, {0x2E, "m"},
                                 {0x12, "1"}, {0x1D, "0"}})
    fakes.keyboard_layout.set(code, character);
  // Start-up captions the keys from the fake layout, so the characters must be set before it. With
  // them set later the search by caption below would not find "a" or "q".
  Start();
  // Gives the first array element that shows the caption, or null, which sends the caller on to
  // the search by name. It compares what is displayed, so a "&" marker in the stored caption does
  // not get in the way.
  auto by_caption = [&](const std::string& caption) -> gui::RectControl* {
    for (gui::Control* c : w().Elements("Tasto")) {
      auto* key = dynamic_cast<gui::BevelButton*>(c);
      if (key && key->DisplayCaption() == caption) return key;
    }
    return nullptr;
  };
  struct Row {
    const char* key;  // a caption of the Tasto array, or a control's name
    bool kept;
  };
  // clang-format off
  const Row rows[] = {
      {"a", true}, {"q", true}, {"z", true}, {"m", true}, {"1", true}, {"0", true},
      {"TastoSpazio", true}, {"TastoShift1", true}, {"TastoShift2", true}, {"TastoDel", true},
      {"TastoRet", true},
      {"f1", false}, {"f15", false}, {"TastoTab", false}, {"TastoLock", false},
      {"TastoContr1", false}, {"TastoOpt1", false}, {"TastoCom2", false}, {"TastoSU", false},
      {"TastoMINI", false}, {"TastoLabel", false},
  };
  // clang-format on
  for (const Row& row : rows) {
    // The caption is tried before the name: "f1" is found as Tasto 69 at once, while "TastoSpazio"
    // is no key's caption and is found by the second search.
    gui::RectControl* c = by_caption(row.key);
    if (!c) c = w().FindAs<gui::RectControl>(row.key);
    // A row that matches neither a caption nor a name ends the test here, before the pointer is
    // used.
    ASSERT_NE(c, nullptr) << row.key;
    EXPECT_EQ(c->KeepUncovered(), row.kept) << row.key;
  }
}

TEST_F(ConstructionTest, TimersStartOffWithTheirDesignPeriods) {
  const std::vector<std::pair<gui::Timer*, int>> timers = {
      {w().TimerMenu1, 200},
      {w().TimerMenu2, 200},
      {w().TimerTraspON, 10},
      {w().TimerTraspOFF, 10},
      {w().TimerFin2OFF, 10},
      {w().TimerFin2ON, 10},
      {w().TimerAutoClick, 2000},
      {w().TimerAutoClickTastiSpeciali, 1000},
      {w().TimerAutoClickTastiModificatori, 1000},
      {w().TimerMultiClick, 200},
      {w().TimerRitardoInizioMultiClick, 600}};
  for (auto [timer, period] : timers) {
    // Mode 0 is the stopped state. The list has all eleven timers of the window, so nothing can
    // fire from construction alone; the periods are already set for when a mode is given.
    EXPECT_EQ(timer->Mode(), 0) << timer->Name();
    EXPECT_EQ(timer->Period(), period) << timer->Name();
  }
}

TEST_F(ConstructionTest, FreshWindowHasItsDesignSizeAndStartingState) {
  // Nothing has been started in this test, so these are the values the window gets from being
  // built, before any preference or stored size could change them.
  EXPECT_EQ(w().Width(), 440);
  EXPECT_EQ(w().Height(), 305);
  EXPECT_EQ(w().MinWidth(), 330);
  EXPECT_EQ(w().MinHeight(), 170);
  EXPECT_EQ(w().MaxWidth(), 4400);
  EXPECT_EQ(w().MaxHeight(), 2800);
  EXPECT_EQ(w().Frame(), 7);
  EXPECT_EQ(w().Title(), "QB Keyboard");
  EXPECT_FALSE(w().Visible());
  // Key repeat is on before the preferences are read; every other flag is empty.
  EXPECT_EQ(w().MultiClick, "acceso");
  for (const std::string* flag :
       {&w().SuonoTasto, &w().EvidenziaTasto, &w().Parla, &w().MenuContestualiAttivi,
        &w().TrasparenzaAttiva, &w().TrasparenzaGraduale, &w().EffettoScomparsa, &w().Fin2Libera,
        &w().ToolbarAttiva, &w().AutoClick, &w().TrasparenzaFinRidotte}) {
    // The flags are strings, not booleans: "acceso" is the text for on, and a flag that was never
    // set is empty.
    EXPECT_EQ(*flag, "");
  }
  EXPECT_FALSE(w().TestoCambiato);
  EXPECT_FALSE(w().FinestraMINI);
  EXPECT_FALSE(w().Documento.has_value());
  // Building it posted, played and spoke nothing.
  EXPECT_TRUE(fakes.key_poster.events().empty());
  // The fakes record what reaches them, so empty records show that building the window has no
  // effect outside it.
  EXPECT_TRUE(fakes.speech.events().empty());
  EXPECT_TRUE(ui.SoundsPlayed().empty());
  EXPECT_TRUE(ui.TransparencyCalls().empty());
  // No key code is given before the window opens.
  for (gui::Control* c : w().Elements("Tasto")) {
    // A static_cast is enough here because the test of the array's indices checks that the
    // elements are of this class. The codes are filled in by start-up, which this test does not
    // run.
    EXPECT_EQ(static_cast<keyboard::Tasto*>(c)->keycode, "") << c->Index();
  }
}

TEST_F(ConstructionTest, DoubledAmpersandShowsAsOne) {
  // Already true of the design value, before a layout has captioned the key: the stored text keeps
  // both characters and the display joins them into one.
  EXPECT_EQ(w().Tasto(2)->Caption(), "&&");
  EXPECT_EQ(w().Tasto(2)->DisplayCaption(), "&");
}

TEST_F(ConstructionTest, ArrowKeysAndMiniKeyCarryTheirPictures) {
  // The casts bring the arrow keys to the pointer type of TastoMINI, since a braced list in a
  // range loop needs one type for its elements.
  for (gui::BevelButton* b :
       {static_cast<gui::BevelButton*>(w().TastoSU), static_cast<gui::BevelButton*>(w().TastoGIU),
        static_cast<gui::BevelButton*>(w().TastoDESTRA),
        static_cast<gui::BevelButton*>(w().TastoSINISTRA), w().TastoMINI}) {
    ASSERT_NE(b->Icon(), nullptr) << b->Name();
    EXPECT_EQ(b->IconAlign(), 1) << b->Name();
    // The picture stands alone, which is also why the design captions list the arrow keys with
    // empty text.
    EXPECT_EQ(b->Caption(), "") << b->Name();
  }
  // Pointers are compared, so the accessor has to hand out the same picture object on each call
  // and not a new copy.
  EXPECT_EQ(w().TastoSU->Icon(), IconaSU());
  EXPECT_EQ(w().TastoMINI->Icon(), IconaMINI());
  EXPECT_EQ(w().TastoDel->Icon(), nullptr);
}

TEST_F(ConstructionTest, ModifierKeysToggleOnAClickAndOtherKeysDoNot) {
  Start();
  w().Show();
  for (bottone* b : {w().TastoLock, w().TastoShift1, w().TastoShift2, w().TastoContr1,
                     w().TastoContr2, w().TastoOpt1, w().TastoOpt2, w().TastoCom1, w().TastoCom2}) {
    // The first click latches the key and the second releases it. Both are needed: a button that
    // merely stayed on after a click would pass the first check.
    ui.Click(*b);
    EXPECT_TRUE(b->Value()) << b->Name();
    ui.Click(*b);
    EXPECT_FALSE(b->Value()) << b->Name();
  }
  // These are of the same class as the modifier keys above, so toggling does not come from the
  // class alone and has to be absent here.
  for (bottone* b : {w().TastoTab, w().TastoRet, w().TastoEnt}) {
    ui.Click(*b);
    EXPECT_FALSE(b->Value()) << b->Name();
  }
  ui.Click(*w().Tasto(26));
  EXPECT_FALSE(w().Tasto(26)->Value());
}

TEST_F(ConstructionTest, SeparatorAndNotesFieldFollowTheWidthAndKeysStayPut) {
  // Wider than the design width of 440, so a control tied to the window's width must grow by 160
  // while the others keep their place.
  w().SetWidth(600);
  EXPECT_EQ(w().Separator1->Width(), 600);
  EXPECT_EQ(w().CampoTesto->Width(), 600);
  // 410 + 30 = 440: the button still ends where the right edge was in the design, and not at the
  // new edge of 600.
  EXPECT_EQ(w().TastoMINI->Left(), 410);
  EXPECT_EQ(w().TastoMINI->Width(), 30);
  EXPECT_EQ(w().Tasto(84)->Left(), 335);
  EXPECT_EQ(w().TastoPREF->Left(), 220);
}

TEST_F(ConstructionTest, AccessorGivesTheOneWindowWithoutBuildingAgain) {
  EXPECT_EQ(&Finestra1(), &w());
  // Still 126 after a second call of the accessor. Had it built the controls again in the same
  // window, the pointer would match but this count would have grown.
  EXPECT_EQ(w().ControlCount(), 126);
  EXPECT_EQ(application().DefaultWindow(), &w());
}

// Applying design values runs no handler: a row whose design sets a text would raise TextChange
// were its handler bound first.
class DesignWindow : public gui::Window {
 public:
  // Counts the calls of the handler below, so the test can tell a change made while building from
  // one made afterwards.
  int text_changes = 0;
  // Null until CreateControls() has run. That happens after construction, since a virtual call
  // made from the base constructor would not reach the override in this class.
  gui::EditField* field = nullptr;

 protected:
  void CreateControls() override {
    ControlRow row{Kind::EditField, "Notes", kNoIndex,     0, 0, 100, 50,
                   "design text",   Shared,  Events::Notes};
    // The cast relies on the row's Kind::EditField deciding the class that is created; a row of
    // another kind would make it invalid.
    field = static_cast<gui::EditField*>(
        &CreateFromRow(*this, row, [this](const ControlRow&, gui::Control& c) {
          // Binding happens in the callback that CreateFromRow() runs for the new control. If the
          // design text were applied after this callback, the handler would already be bound and
          // would count it.
          Bind(c, "TextChange", &DesignWindow::Notes_TextChange);
        }));
  }

 private:
  void Notes_TextChange(gui::EditField&) { ++text_changes; }
};

TEST_F(ConstructionTest, DesignValuesAreAppliedBeforeHandlersAreBound) {
  auto& d = gui::Create<DesignWindow>();
  EXPECT_EQ(d.field->Text(), "design text");
  // Zero although the text has arrived, as the line above shows: the value was set before the
  // handler was bound.
  EXPECT_EQ(d.text_changes, 0);
  d.field->SetText("typed");
  // Proves that the handler is bound at all. Without this step the zero above would also be met by
  // a binding that never took place.
  EXPECT_EQ(d.text_changes, 1);
}

}  // namespace
}  // namespace keyboard::tests
