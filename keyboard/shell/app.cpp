// The application object, its accessor, the menu handler bindings and the document file type.
#include "keyboard/shell/app.h"

#include <cstdio>
#include <cstdlib>

#include "gui/dialogs.h"

namespace keyboard {
namespace {

// The binding table: item name and the handler of the same name, in binding order. The font
// items' handler receives the chosen clone's index.
struct MenuBinding {
  // Binding goes by this string, so it must match the item's name in the menu bar exactly.
  const char* item;
  // Null in the row whose handler takes an index; each row fills exactly one of the two pointers.
  bool (app::*handler)();
  // Tested first when binding, so a non-null value decides the row. Only FontNomeFont uses it: its
  // clones share one name, and the index tells them apart.
  bool (app::*with_index)(int);
};

// clang-format off
constexpr MenuBinding kMenuBindings[] = {
    {"AppleInfo",               &app::_AppleInfo_Action,               nullptr},
    {"ArchivioApri",            &app::_ArchivioApri_Action,            nullptr},
    {"ArchivioRegistra",        &app::_ArchivioRegistra_Action,        nullptr},
    {"ArchivioRegistracome",    &app::_ArchivioRegistracome_Action,    nullptr},
    {"DimensioneAltra",         &app::_DimensioneAltra_Action,         nullptr},
    {"StileNormale",            &app::_StileNormale_Action,            nullptr},
    {"StileGrassetto",          &app::_StileGrassetto_Action,          nullptr},
    {"StileSottolineato",       &app::_StileSottolineato_Action,       nullptr},
    {"StileCorsivo",            &app::_StileCorsivo_Action,            nullptr},
    {"FileQuit",                &app::_FileQuit_Action,                nullptr},
    {"AspettoTastieraestesa",   &app::_AspettoTastieraestesa_Action,   nullptr},
    {"AspettoTastieraridotta",  &app::_AspettoTastieraridotta_Action,  nullptr},
    {"FontNomeFont",            nullptr,                               &app::_FontNomeFont_Action},
    {"Dimensionepunti10",       &app::_Dimensionepunti10_Action,       nullptr},
    {"Dimensionepunti12",       &app::_Dimensionepunti12_Action,       nullptr},
    {"Dimensionepunti14",       &app::_Dimensionepunti14_Action,       nullptr},
    {"Dimensionepunti18",       &app::_Dimensionepunti18_Action,       nullptr},
    {"Dimensionepunti24",       &app::_Dimensionepunti24_Action,       nullptr},
    {"Dimensionepunti9",        &app::_Dimensionepunti9_Action,        nullptr},
    {"AspettoTastierastandard", &app::_AspettoTastierastandard_Action, nullptr},
    {"TastieraAggiornaLayout",  &app::_TastieraAggiornaLayout_Action,  nullptr},
    {"KeyboardSmallSize",       &app::_KeyboardSmallSize_Action,       nullptr},
    {"KeyboardMidSize",         &app::_KeyboardMidSize_Action,         nullptr},
    {"KeyboardLargeSize",       &app::_KeyboardLargeSize_Action,       nullptr},
    {"KeyboardOther",           &app::_KeyboardOther_Action,           nullptr},
    {"ApplePreferenze",         &app::_ApplePreferenze_Action,         nullptr},
};
// clang-format on

}  // namespace

// Binds no menu handlers; that takes a separate call to BindMenuHandlers.
app::app(gui::Backend& backend, gui::Clock& clock) : gui::Application(backend, clock) {}

// Registers each row with this object as the target: AppleInfo through the form without arguments,
// FontNomeFont through the one taking an int. A new command needs a row in the table as well as
// its method.
void app::BindMenuHandlers() {
  for (const MenuBinding& b : kMenuBindings) {
    if (b.with_index) {
      AddMenuHandler(b.item, this, b.with_index);
    } else {
      AddMenuHandler(b.item, this, b.handler);
    }
  }
}

// A dynamic_cast of null gives null, so one test covers both a missing object and one of another
// class. Named and Menu() come through here, so neither works before the application object
// exists.
app& App() {
  auto* a = dynamic_cast<app*>(gui::Application::Current());
  if (!a) {
    std::fputs("qbkeyboard: the application object is missing or of another class\n", stderr);
    std::abort();
  }
  return *a;
}

// The strings are, in order, the type's name, the Mac type, the creator and the extension.
void RegisterTextFileType() {
  gui::RegisterFileType({"text", "TEXT", "R*ch", ""});
}

}  // namespace keyboard
