/*
 * Holds the design of the preferences window's controls: a row each for kind, name, place,
 * caption, starting state and events. Preferenze::_CreateControls0 walks the rows in order and
 * creates a control from each, BindRow attaches the handlers matching a row's name and events, and
 * KeepControls finds controls again by name. A name changed here must therefore change there too.
 * Values and check marks are a starting state for the filling, which runs a handler only where it
 * changes something. The array's size is fixed: an extra row does not compile, a missing one
 * leaves a blank row at the end.
 */
#include "keyboard/preferences/preferences_controls.h"

namespace keyboard {
namespace {

// clang-format off
//                                   min  value   max  line page  live
constexpr SliderDesign kSlider1 = {    0,    70,  100,  20,  20, false};  // key-click volume
// The captions below it read 1 and 3 seconds for the ends, 1000 and 3000, and its six tick marks
// stand 400 ms apart: 1000, 1400, 1800, 2200, 2600, 3000. Captions and ticks are separate rows at
// fixed places, so a new range needs them changed by hand. The slider is filled from
// TimerAutoClick's period; OK writes it to that timer and two more, but only while CheckBox9 is
// checked. The row starts disabled because CheckBox9 starts unchecked, and checking the box runs
// the handler that enables the slider.
constexpr SliderDesign kSlider6 = { 1000,  2000, 3000, 300, 300, false};  // hover-click delay, ms
// The left end, 300, is captioned "Short" and the right end, 2000, "Long". The row starts enabled,
// in step with CheckBox11, which is designed checked: when key repeat is stored as off, the
// filling unchecks the box, and that change runs the handler that disables the slider. With the
// box designed unchecked, a stored off would be no change and the slider would stay usable. It is
// filled from TimerRitardoInizioMultiClick; OK writes the value back only while CheckBox11 is
// checked, otherwise the timer keeps its period.
constexpr SliderDesign kSlider8 = {  300,   600, 2000,   1,  20, false};  // key-repeat delay, ms
// The value is a period although its caption says "Speed:", so a larger value repeats more slowly:
// 100 ms gives ten repeats a second, the designed 200 gives five, and 500 gives two. That is why
// the left end is captioned "Fast" and the right end "Slow"; turning the scale round would mean
// converting the value both in the filling and in OK, which pass it unchanged between the slider
// and TimerMultiClick. CheckBox11 governs it together with Slider8, and OK stores both periods or
// neither.
constexpr SliderDesign kSlider9 = {  100,   200,  500,   1,  20, false};  // key-repeat period, ms
// The value is the raw level handed to the keyboard window's SetTransparency, not the percentage
// in the captions, which are fixed text. Each change is written to LivelloTrasparenza at once,
// even while CheckBox6 is unchecked; the box decides only whether the level is shown. Cancel
// therefore has to put the earlier level back. CheckBox6 is designed checked, so the handler can
// already apply a level during the filling. A stored 170 equals the designed value, so setting it
// is no change and runs no handler, while a stored 100 does run it.
constexpr SliderDesign kSlider4 = {    0,   170,  240,  10,  10, true};   // keyboard transparency
// The unit is a sixtieth of a second, as the captions show: 60 is "1", the designed 180 is "3",
// and 660 is "11 seconds". The six ticks stand 120 apart, two seconds each: 60, 180, 300, 420,
// 540, 660. A setting of 0 comes out as the minimum, 60, and OK then stores that 60, since it
// writes this delay whether or not CheckBox7 is checked. This differs from the hover-click and
// key-repeat sliders, which OK reads only while their box is checked.
constexpr SliderDesign kSlider5 = {   60,   180,  660,   1,  20, false};  // self-minimising delay
// Its captions run from 0% to 95%, the same numbers as its range, whereas Slider4 reaches 240
// under a caption of 90%; a level must not be copied from one slider to the other. The handler
// passes the value to the mini window only while CheckBox10 is checked, and unlike Slider4's it
// leaves the stored setting alone: LivelloTrasparenzaFinRidotte changes only with OK, which writes
// it even when the box is unchecked. The row starts disabled, matching CheckBox10, which starts
// unchecked.
constexpr SliderDesign kSlider7 = {    0,    75,   95,   1,   1, true};   // mini window transparency
// clang-format on

constexpr ControlRow SliderRow(const char* name, int left, int top, int width, int height,
                               unsigned design, Events events, const SliderDesign& slider) {
  // The values are given by position, so they must follow the order of ControlRow's fields; up to
  // the events it is the order of the table's column heads. A slider has no caption, hence the
  // empty string. The other kinds of row stop at the events, but a slider has to fill the fields
  // between in order to reach the last one. That field keeps only the address of the slider's
  // design, so the argument must outlive the table: the kSlider constants do, while a temporary
  // would leave the row pointing at a dead object.
  return {Kind::Slider, name,   kNoIndex, left, top, width, height,
          "",           design, events,   0,    "",  0,     &slider};
}

}  // namespace

// Positions are within the window's content area, for the controls on the tab panel's pages too.
// The tick marks under each slider are 4 x 8 separators.
const std::array<ControlRow, 83> kPreferenzeControls = {{
    // clang-format off
    // class           name            index      left  top wide high  caption or tabs                                   design                         events
    {Kind::TabPanel,   "TabPanel1",    kNoIndex,   20,  12, 493, 444, "General\tKeyboard appearance",                   Shared,                        Events::None},
    {Kind::CheckBox,   "CheckBox1",    kNoIndex,  106,  55, 301,  29, "Play a typewriter sound when a key is pressed",  OnPage1,                       Events::ActionOnly},
    {Kind::PushButton, "PushButton1",  kNoIndex,  426, 471,  80,  20, "OK",                                             Default,                       Events::ActionOnly},
    {Kind::PushButton, "PushButton2",  kNoIndex,  334, 471,  80,  20, "Cancel",                                         Shared,                        Events::ActionOnly},
    {Kind::CheckBox,   "CheckBox2",    kNoIndex,  106, 378, 280,  27, "Highlight the keys below the cursor",            OnPage1 | Checked,             Events::None},
    SliderRow(        "Slider1",                 196,  95, 146,   8,                                                   OnPage1 | Disabled,            Events::Changes, kSlider1),
    {Kind::StaticText, "StaticText1",  kNoIndex,  134,  86,  64,  20, "Volume:",                                        OnPage1 | Disabled,            Events::None},
    {Kind::CheckBox,   "CheckBox3",    kNoIndex,  106, 417, 285,  21, "Speak keys that are pressed (English only)",     OnPage1,                       Events::None},
    {Kind::Separator,  "Separator1",   kNoIndex,  203, 112,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator2",   kNoIndex,  329, 112,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::StaticText, "StaticText3",  kNoIndex,  193, 125,  25,  13, "Min",                                            OnPage1 | Scale,               Events::None},
    {Kind::StaticText, "StaticText4",  kNoIndex,  319, 123,  25,  13, "Max",                                            OnPage1 | Scale,               Events::None},
    SliderRow(        "Slider4",                 221, 111, 151,  16,                                                   OnPage2 | Disabled,            Events::OpenChanges, kSlider4),
    {Kind::CheckBox,   "CheckBox5",    kNoIndex,  140, 164, 284,  20, "Make keyboard opaque when cursor above",         OnPage2 | Checked,             Events::None},
    {Kind::CheckBox,   "CheckBox6",    kNoIndex,  140,  78, 220,  21, "Make keyboard transparent",                      OnPage2 | Checked,             Events::ActionOnly},
    {Kind::StaticText, "StaticText13", kNoIndex,  170, 107,  39,  20, "Level:",                                         OnPage2 | Disabled | Centred,  Events::None},
    {Kind::Separator,  "Separator11",  kNoIndex,  228, 112,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator14",  kNoIndex,  281, 112,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator15",  kNoIndex,  253, 112,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator16",  kNoIndex,  306, 112,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator17",  kNoIndex,  228, 132,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator18",  kNoIndex,  305, 132,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::StaticText, "StaticText16", kNoIndex,  218, 143,  25,  13, "0%",                                             OnPage2 | Scale,               Events::None},
    {Kind::StaticText, "StaticText17", kNoIndex,  350, 143,  25,  13, "90%",                                            OnPage2 | Scale,               Events::None},
    {Kind::Separator,  "Separator21",  kNoIndex,  280, 132,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator22",  kNoIndex,  333, 132,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator19",  kNoIndex,  359, 132,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator23",  kNoIndex,  256, 132,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::CheckBox,   "CheckBox7",    kNoIndex,  127, 235, 243,  20, "Enable self-minimizing keyboard",                OnPage2,                       Events::ActionOnly},
    SliderRow(        "Slider5",                 215, 267, 151,  16,                                                   OnPage2 | Disabled,            Events::OpenOnly, kSlider5),
    {Kind::StaticText, "StaticText18", kNoIndex,  164, 263,  42,  20, "Delay:",                                         OnPage2 | Disabled | Centred,  Events::None},
    {Kind::Separator,  "Separator24",  kNoIndex,  222, 290,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator25",  kNoIndex,  353, 290,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::StaticText, "StaticText19", kNoIndex,  211, 303,  25,  13, "1",                                              OnPage2 | Scale,               Events::None},
    {Kind::Separator,  "Separator26",  kNoIndex,  274, 290,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator27",  kNoIndex,  248, 290,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator30",  kNoIndex,  300, 290,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::CheckBox,   "CheckBox8",    kNoIndex,  127, 322, 329,  23, "Allow moving the minimized keyboard",            OnPage2,                       Events::None},
    {Kind::StaticText, "StaticText23", kNoIndex,  237, 303,  25,  13, "3",                                              OnPage2 | Scale,               Events::None},
    {Kind::StaticText, "StaticText24", kNoIndex,  314, 303,  25,  13, "9",                                              OnPage2 | Scale,               Events::None},
    {Kind::CheckBox,   "CheckBox9",    kNoIndex,  106, 150, 140,  20, "Enable Hover-Click",                             OnPage1,                       Events::ActionOnly},
    {Kind::StaticText, "StaticText25", kNoIndex,   48, 203, 123,  20, "Minimized keyboard",                             OnPage2,                       Events::None},
    {Kind::StaticText, "StaticText26", kNoIndex,   48,  55,  82,  20, "Transparency",                                   OnPage2,                       Events::None},
    {Kind::Separator,  "Separator29",  kNoIndex,  133,  65, 334,   1, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator31",  kNoIndex,  172, 210, 295,   4, "",                                               OnPage2,                       Events::None},
    {Kind::StaticText, "StaticText20", kNoIndex,  264, 303,  25,  13, "5",                                              OnPage2 | Scale,               Events::None},
    {Kind::StaticText, "StaticText21", kNoIndex,  290, 303,  25,  13, "7",                                              OnPage2 | Scale,               Events::None},
    {Kind::StaticText, "StaticText22", kNoIndex,  342, 303,  72,  13, "11 seconds",                                     OnPage2 | Scale,               Events::None},
    SliderRow(        "Slider6",                 201, 182, 146,   8,                                                   OnPage1 | Disabled,            Events::None, kSlider6),
    {Kind::StaticText, "StaticText27", kNoIndex,  150, 173,  49,  20, "Delay:",                                         OnPage1 | Disabled,            Events::None},
    {Kind::Separator,  "Separator32",  kNoIndex,  208, 200,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator33",  kNoIndex,  334, 200,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::StaticText, "StaticText28", kNoIndex,  198, 210,  25,  13, "1",                                              OnPage1 | Scale,               Events::None},
    {Kind::StaticText, "StaticText29", kNoIndex,  328, 210,  64,  15, "3 seconds",                                      OnPage1 | Scale,               Events::None},
    {Kind::Separator,  "Separator34",  kNoIndex,  233, 200,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator35",  kNoIndex,  284, 200,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator36",  kNoIndex,  258, 200,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator37",  kNoIndex,  309, 200,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator39",  kNoIndex,  324, 290,   4,   8, "",                                               OnPage2,                       Events::None},
    SliderRow(        "Slider7",                 209, 399, 151,  16,                                                   OnPage2 | Disabled,            Events::OpenChanges, kSlider7),
    {Kind::CheckBox,   "CheckBox10",   kNoIndex,  128, 366, 277,  21, "Make minimized keyboard transparent",            OnPage2,                       Events::ActionOnly},
    {Kind::StaticText, "StaticText30", kNoIndex,  158, 395,  39,  20, "Level:",                                         OnPage2 | Disabled | Centred,  Events::None},
    {Kind::Separator,  "Separator20",  kNoIndex,  216, 420,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator40",  kNoIndex,  293, 420,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::StaticText, "StaticText31", kNoIndex,  206, 431,  25,  13, "0%",                                             OnPage2 | Scale,               Events::None},
    {Kind::StaticText, "StaticText32", kNoIndex,  338, 431,  37,  13, "95%",                                            OnPage2 | Scale | Italic,      Events::None},
    {Kind::Separator,  "Separator41",  kNoIndex,  268, 420,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator42",  kNoIndex,  321, 420,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator43",  kNoIndex,  347, 420,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::Separator,  "Separator44",  kNoIndex,  244, 420,   4,   8, "",                                               OnPage2,                       Events::None},
    {Kind::CheckBox,   "CheckBox11",   kNoIndex,  106, 230, 286,  25, "Enable Key Repeat",                              OnPage1 | Checked,             Events::ActionOnly},
    SliderRow(        "Slider8",                 201, 260, 146,  23,                                                   OnPage1,                       Events::None, kSlider8),
    {Kind::StaticText, "StaticText33", kNoIndex,  150, 260,  49,  20, "Delay:",                                         OnPage1 | Disabled,            Events::None},
    SliderRow(        "Slider9",                 203, 315, 144,  25,                                                   OnPage1,                       Events::None, kSlider9),
    {Kind::StaticText, "StaticText34", kNoIndex,  150, 315,  41,  20, "Speed:",                                         OnPage1 | Disabled,            Events::None},
    {Kind::Separator,  "Separator45",  kNoIndex,  208, 282,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator46",  kNoIndex,  334, 282,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator47",  kNoIndex,  208, 337,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::Separator,  "Separator48",  kNoIndex,  334, 337,   4,   8, "",                                               OnPage1,                       Events::None},
    {Kind::StaticText, "StaticText35", kNoIndex,  196, 288,  30,  19, "Short",                                          OnPage1 | Scale,               Events::None},
    {Kind::StaticText, "StaticText36", kNoIndex,  321, 288,  29,  19, "Long",                                           OnPage1 | Scale,               Events::None},
    {Kind::StaticText, "StaticText37", kNoIndex,  198, 344,  30,  19, "Fast",                                           OnPage1 | Scale,               Events::None},
    {Kind::StaticText, "StaticText38", kNoIndex,  321, 344,  30,  19, "Slow",                                           OnPage1 | Scale,               Events::None},
    // clang-format on
}};

}  // namespace keyboard
