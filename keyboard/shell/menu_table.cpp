#include "keyboard/shell/menu_table.h"

namespace keyboard {

using enum ItemKind;

// clang-format off
const std::array<MenuRow, 40> kMenuRows = {{
//   parent               Name                      kind       Text                 shortcut  AutoEnable index
    {"bar",               "File",                   Menu,      "File",              "",       false,     -1},
    {"File",              "ArchivioApri",           Item,      "Open",              "Cmd+O",  false,     -1},
    {"File",              "ArchivioRegistra",       Item,      "Save",              "Cmd+S",  false,     -1},
    {"File",              "ArchivioRegistracome",   Item,      "Save as...",        "",       false,     -1},
    {"File",              "FileQuit",               Quit,      "Quit",              "Cmd+Q",  false,     -1},
    {"File",              "ApplePreferenze",        Prefs,     "Preferences...",    "",       false,     -1},
    {"bar",               "Edit",                   Menu,      "Edit",              "",       false,     -1},
    {"Edit",              "EditUndo",               Item,      "Undo",              "Cmd+Z",  false,     -1},
    {"Edit",              "UntitledMenu5",          Separator, "-",                 kNotSet,  false,     -1},
    {"Edit",              "EditCut",                Item,      "Cut",               "Cmd+X",  false,     -1},
    {"Edit",              "EditCopy",               Item,      "Copy",              "Cmd+C",  false,     -1},
    {"Edit",              "EditPaste",              Item,      "Paste",             "Cmd+V",  false,     -1},
    {"bar",               "Aspetto",                Menu,      "Keyboard",          "",       false,     -1},
    {"Aspetto",           "AspettoTastieraridotta", Item,      "Reduced",           "",       false,     -1},
    {"Aspetto",           "AspettoTastierastandard",Item,      "Standard",          "",       false,     -1},
    {"Aspetto",           "AspettoTastieraestesa",  Item,      "Extended",          "",       false,     -1},
    {"Aspetto",           "UntitledMenu2",          Separator, "-",                 kNotSet,  false,     -1},
    {"Aspetto",           "KeyboardSmallSize",      Item,      "Small Size",        "",       false,     -1},
    {"Aspetto",           "KeyboardMidSize",        Item,      "Mid Size",          "",       false,     -1},
    {"Aspetto",           "KeyboardLargeSize",      Item,      "Large Size",        "",       false,     -1},
    {"Aspetto",           "KeyboardOther",          Item,      "Other...",          "",       false,     -1},
    {"Aspetto",           "UntitledMenu1",          Separator, "-",                 kNotSet,  false,     -1},
    {"Aspetto",           "TastieraAggiornaLayout", Item,      "Update Layout",     "",       false,     -1},
    {"Aspetto",           "AppleInfo",              About,     "About QB Keyboard", "",       true,      -1},
    {"bar",               "Appunti",                Menu,      "Extras",            "",       false,     -1},
    {"Appunti",           "AppuntiFont",            Submenu,   "Font",              kNotSet,  false,     -1},
    {"AppuntiFont",       "FontNomeFont",           Item,      "NomeFont",          "",       false,      0},
    {"Appunti",           "AppuntiDimensione",      Submenu,   "Size",              kNotSet,  false,     -1},
    {"AppuntiDimensione", "Dimensionepunti9",       Item,      "9 pt",              "",       false,     -1},
    {"AppuntiDimensione", "Dimensionepunti10",      Item,      "10 pt",             "",       false,     -1},
    {"AppuntiDimensione", "Dimensionepunti12",      Item,      "12 pt",             "",       false,     -1},
    {"AppuntiDimensione", "Dimensionepunti14",      Item,      "14 pt",             "",       false,     -1},
    {"AppuntiDimensione", "Dimensionepunti18",      Item,      "18 pt",             "",       false,     -1},
    {"AppuntiDimensione", "Dimensionepunti24",      Item,      "24 pt",             "",       false,     -1},
    {"AppuntiDimensione", "DimensioneAltra",        Item,      "Other...",          "",       false,     -1},
    {"Appunti",           "AppuntiStile",           Submenu,   "Style",             kNotSet,  false,     -1},
    {"AppuntiStile",      "StileNormale",           Item,      "Normal",            "",       false,     -1},
    {"AppuntiStile",      "StileGrassetto",         Item,      "Bold",              "",       false,     -1},
    {"AppuntiStile",      "StileCorsivo",           Item,      "Italic",            "",       false,     -1},
    {"AppuntiStile",      "StileSottolineato",      Item,      "Underline",         "",       false,     -1},
}};

// clang-format on

}  // namespace keyboard
