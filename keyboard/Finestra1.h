#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "gui/bevel_button.h"
#include "gui/disclosure_triangle.h"
#include "gui/edit_field.h"
#include "gui/folder_item.h"
#include "gui/separator.h"
#include "gui/timer.h"
#include "gui/window.h"
#include "keyboard/Tasto.h"
#include "keyboard/bottone.h"
#include "platform/key_poster.h"
#include "platform/keyboard_layout.h"
#include "platform/speech.h"

namespace keyboard {

struct ControlRow;

// The keyboard window's design values, applied in the class library's layout step. A class of its
// own because the keyboard window has a property named Layout, which hides the step's name there.
class Finestra1Design : public gui::Window {
 protected:
  void Layout() override;
};

// The keyboard window: the floating window that shows the on-screen keyboard, its toolbar row and
// its (hidden) notes area. Its one object owns the program's state: the settings read from the
// preferences file, the modifier latches and the state of dwell typing, key repeat, fades, the
// long-press watch and self-minimising. Every part of the keyboard reads and writes these
// properties directly and calls the methods on the one instance (the accessor Finestra1()).
//
// Where each body lives:
//   construction/finestra1_create.cpp   design values (Finestra1Design::Layout), CreateControls,
//   _CreateControls0/1/2, AddMenuHandlers core/startup.cpp                    Open, Close,
//   CancelClose, the preferences file core/sizing.cpp                     Resized, DTasto,
//   RidimensionaTastiera, CancTastierino,
//                                       FaiTastieraRidotta, CancAppunti, CancToolBar
//   core/placement.cpp                  DisegnaTasti
//   core/captions.cpp                   LayoutTastiera
//   core/notes.cpp                      RegistraFile, CampoTesto_*, tastoLeggi_Action,
//                                       FrecciaAppunti_Action
//   core/toolbar.cpp                    tastoCopia_*, tastoSelTutto_*, tastoIncolla_*,
//   tastoTaglia_*,
//                                       TastoPREF_*, FrecciaToolbar_Action
//   core/fades.cpp                      MouseEnter, MouseExit, Resizing, TimerTrasp*_Action
//   core/long_press.cpp                 TimerMenu1_Action, TimerMenu2_Action
//   core/mini_window.cpp                TastoMINI_Action, TimerFin2*_Action (and Finestra2)
//   typing/typing.cpp                   Suona, Scrivi, ScriviTastiSpeciali,
//   ScriviTastiModificatori,
//                                       PronunciaUSA, AttivaMenuContestuale, PortaInPrimoPiano,
//                                       IncollaLabel
//   typing/character_keys.cpp           Tasto_*, TimerAutoClick_Action, TimerMultiClick_Action,
//                                       TimerRitardoInizioMultiClick_Action
//   typing/modifier_keys.cpp            the nine modifier keys' handlers,
//                                       TimerAutoClickTastiModificatori_Action
//   typing/special_keys.cpp             Tab, Del, Ret, space, Enter and arrow keys' handlers,
//                                       TimerAutoClickTastiSpeciali_Action
//   labels/label_key.cpp                TastoLabel_*
class Finestra1 : public Finestra1Design {
 public:
  Finestra1();
  ~Finestra1() override;

  // ---- properties, in declaration order. String flags hold "acceso" or "spento" (empty until
  // the preferences file is read, except MultiClick).
  bool LockPremuto = false;
  bool ShiftPremuto = false;
  bool OptionPremuto = false;
  std::optional<gui::FolderItem> Documento;  // nil: none
  bool CommandPremuto = false;
  bool ControlPremuto = false;
  double Ltasto = 0;
  int32_t AltezzaFinAppunti = 0;
  std::string SuonoTasto;
  std::string EvidenziaTasto;
  platform::KeyboardLayout* Layout = nullptr;  // the layout that captions the keys, set at start-up
  int32_t KeycodeTastiModificatori = 0;
  int32_t volumeclick = 0;
  std::string Parla;
  platform::Speech* sp = nullptr;
  std::unique_ptr<platform::SpeechChannel> sc;  // held so that speaking goes on
  std::optional<platform::Voice> vo;
  std::optional<platform::KeyPosting> t;
  int32_t mousex = 0;
  int32_t mousey = 0;
  int32_t contatore = 0;
  int32_t TempoMenuContestuali = 0;
  std::string MenuContestualiAttivi;
  std::optional<std::string> AppAttiva;  // name of the front process under watch; nil: none
  bool CursoreTroppoMosso = false;
  int32_t TolleranzaMenu = 0;
  int32_t NTrasparenza = 0;
  std::string TrasparenzaAttiva;
  std::string TrasparenzaGraduale;
  int32_t LivelloTrasparenza = 0;
  int32_t r = 0;
  int32_t FileInvisibili = 0;
  std::string GruppoSel;
  std::string EffettoScomparsa;
  int32_t TempoFinestraScomparsa = 0;
  std::string Fin2Libera;
  int32_t NumeroRigheLabelBevelButton = 0;
  int32_t NumeroRigheGruppiBevelButton = 0;
  int32_t NumeroRigheTotaleBevelButton = 0;
  std::string ToolbarAttiva;
  int32_t Fin2Top = 0;
  int32_t Fin2Left = 0;
  std::string AutoClick;
  int32_t NumeroTasto = 0;
  std::string TastoSpecialeKeycode;
  std::string KeycodeTastoModificatore;
  std::string TrasparenzaFinRidotte;
  int32_t LivelloTrasparenzaFinRidotte = 0;
  std::string MultiClick = "acceso";
  int32_t Fin2Width = 0;
  int32_t Fin2Height = 0;
  // The notes text changed since it was last opened or saved.
  bool TestoCambiato = false;
  // While True, a resize runs no sizing pass. Stays False: no reachable code sets it.
  bool FinestraMINI = false;

  // ---- controls, filled while the window is created
  // The key array: the element at `index`, null at an absent index (43, 44, 68, 85-89) or out of
  // range. Inside this class the name Tasto is this function: write keyboard::Tasto for the type.
  keyboard::Tasto* Tasto(int index) const {
    return index >= 0 && index < kTastoSlots ? tasti_[index] : nullptr;
  }
  bottone* TastoLock = nullptr;
  bottone* TastoShift1 = nullptr;
  bottone* TastoTab = nullptr;
  bottone* TastoDel = nullptr;
  bottone* TastoRet = nullptr;
  bottone* TastoShift2 = nullptr;
  bottone* TastoSpazio = nullptr;
  bottone* TastoEnt = nullptr;
  bottone* TastoContr1 = nullptr;
  bottone* TastoOpt1 = nullptr;
  bottone* TastoCom1 = nullptr;
  gui::EditField* CampoTesto = nullptr;
  bottone* TastoSU = nullptr;
  bottone* TastoGIU = nullptr;
  bottone* TastoDESTRA = nullptr;
  bottone* TastoSINISTRA = nullptr;
  bottone* TastoOpt2 = nullptr;
  bottone* TastoCom2 = nullptr;
  bottone* TastoContr2 = nullptr;
  gui::BevelButton* tastoCopia = nullptr;
  gui::BevelButton* tastoSelTutto = nullptr;
  bottone* TastoLabel = nullptr;
  bottone* TastoPREF = nullptr;
  gui::BevelButton* tastoIncolla = nullptr;
  gui::BevelButton* tastoTaglia = nullptr;
  gui::DisclosureTriangle* FrecciaAppunti = nullptr;
  gui::BevelButton* tastoLeggi = nullptr;
  gui::Timer* TimerMenu1 = nullptr;
  gui::Timer* TimerMenu2 = nullptr;
  gui::Timer* TimerTraspON = nullptr;
  gui::Timer* TimerTraspOFF = nullptr;
  gui::Separator* Separator1 = nullptr;
  gui::DisclosureTriangle* FrecciaToolbar = nullptr;
  gui::BevelButton* TastoMINI = nullptr;
  gui::Timer* TimerFin2OFF = nullptr;
  gui::Timer* TimerFin2ON = nullptr;
  gui::Timer* TimerAutoClick = nullptr;
  gui::Timer* TimerAutoClickTastiSpeciali = nullptr;
  gui::Timer* TimerAutoClickTastiModificatori = nullptr;
  gui::Timer* TimerMultiClick = nullptr;
  gui::Timer* TimerRitardoInizioMultiClick = nullptr;

  // ---- the three creation batches (run by CreateControls, in this order)
  void _CreateControls0();
  void _CreateControls1();
  void _CreateControls2();

  // ---- control event handlers, in the order of the controls that first bind them. A handler
  // runs on the window with the control that raised the event; MouseDown and MouseUp get the
  // pointer in the control and answer True to take the press over.
  bool Tasto_MouseUp(keyboard::Tasto& sender, int x, int y);
  bool Tasto_MouseDown(keyboard::Tasto& sender, int x, int y);
  void Tasto_MouseExit(keyboard::Tasto& sender);
  void Tasto_MouseEnter(keyboard::Tasto& sender);
  void Tasto_Action(keyboard::Tasto& sender);
  void TastoLock_MouseExit(bottone& sender);
  void TastoLock_MouseEnter(bottone& sender);
  void TastoLock_Action(bottone& sender);
  void TastoShift1_MouseExit(bottone& sender);
  void TastoShift1_MouseEnter(bottone& sender);
  void TastoShift1_Action(bottone& sender);
  void TastoTab_MouseExit(bottone& sender);
  void TastoTab_MouseEnter(bottone& sender);
  void TastoTab_Action(bottone& sender);
  bool TastoDel_MouseUp(bottone& sender, int x, int y);
  bool TastoDel_MouseDown(bottone& sender, int x, int y);
  void TastoDel_MouseExit(bottone& sender);
  void TastoDel_MouseEnter(bottone& sender);
  void TastoDel_Action(bottone& sender);
  void TastoRet_MouseExit(bottone& sender);
  void TastoRet_MouseEnter(bottone& sender);
  void TastoRet_Action(bottone& sender);
  void TastoShift2_MouseExit(bottone& sender);
  void TastoShift2_MouseEnter(bottone& sender);
  void TastoShift2_Action(bottone& sender);
  bool TastoSpazio_MouseUp(bottone& sender, int x, int y);
  bool TastoSpazio_MouseDown(bottone& sender, int x, int y);
  void TastoSpazio_MouseExit(bottone& sender);
  void TastoSpazio_MouseEnter(bottone& sender);
  void TastoSpazio_Action(bottone& sender);
  void TastoEnt_MouseExit(bottone& sender);
  void TastoEnt_MouseEnter(bottone& sender);
  void TastoEnt_Action(bottone& sender);
  void TastoContr1_MouseExit(bottone& sender);
  void TastoContr1_MouseEnter(bottone& sender);
  void TastoContr1_Action(bottone& sender);
  void TastoOpt1_MouseExit(bottone& sender);
  void TastoOpt1_MouseEnter(bottone& sender);
  void TastoOpt1_Action(bottone& sender);
  void TastoCom1_MouseExit(bottone& sender);
  void TastoCom1_MouseEnter(bottone& sender);
  void TastoCom1_Action(bottone& sender);
  bool CampoTesto_MouseDown(gui::EditField& sender, int x, int y);
  void CampoTesto_TextChange(gui::EditField& sender);
  bool TastoSU_MouseUp(bottone& sender, int x, int y);
  bool TastoSU_MouseDown(bottone& sender, int x, int y);
  void TastoSU_MouseExit(bottone& sender);
  void TastoSU_MouseEnter(bottone& sender);
  void TastoSU_Action(bottone& sender);
  bool TastoGIU_MouseUp(bottone& sender, int x, int y);
  bool TastoGIU_MouseDown(bottone& sender, int x, int y);
  void TastoGIU_MouseExit(bottone& sender);
  void TastoGIU_MouseEnter(bottone& sender);
  void TastoGIU_Action(bottone& sender);
  bool TastoDESTRA_MouseUp(bottone& sender, int x, int y);
  bool TastoDESTRA_MouseDown(bottone& sender, int x, int y);
  void TastoDESTRA_MouseExit(bottone& sender);
  void TastoDESTRA_MouseEnter(bottone& sender);
  void TastoDESTRA_Action(bottone& sender);
  bool TastoSINISTRA_MouseUp(bottone& sender, int x, int y);
  bool TastoSINISTRA_MouseDown(bottone& sender, int x, int y);
  void TastoSINISTRA_MouseExit(bottone& sender);
  void TastoSINISTRA_MouseEnter(bottone& sender);
  void TastoSINISTRA_Action(bottone& sender);
  void TastoOpt2_MouseExit(bottone& sender);
  void TastoOpt2_MouseEnter(bottone& sender);
  void TastoOpt2_Action(bottone& sender);
  void TastoCom2_MouseExit(bottone& sender);
  void TastoCom2_MouseEnter(bottone& sender);
  void TastoCom2_Action(bottone& sender);
  void TastoContr2_MouseExit(bottone& sender);
  void TastoContr2_MouseEnter(bottone& sender);
  void TastoContr2_Action(bottone& sender);
  void tastoCopia_MouseExit(gui::BevelButton& sender);
  void tastoCopia_MouseEnter(gui::BevelButton& sender);
  void tastoCopia_Action(gui::BevelButton& sender);
  void tastoSelTutto_MouseExit(gui::BevelButton& sender);
  void tastoSelTutto_MouseEnter(gui::BevelButton& sender);
  void tastoSelTutto_Action(gui::BevelButton& sender);
  bool TastoLabel_MouseDown(bottone& sender, int x, int y);
  void TastoLabel_MouseExit(bottone& sender);
  void TastoLabel_MouseEnter(bottone& sender);
  void TastoLabel_Action(bottone& sender);
  void TastoPREF_MouseExit(bottone& sender);
  void TastoPREF_MouseEnter(bottone& sender);
  void TastoPREF_Action(bottone& sender);
  void tastoIncolla_MouseExit(gui::BevelButton& sender);
  void tastoIncolla_MouseEnter(gui::BevelButton& sender);
  void tastoIncolla_Action(gui::BevelButton& sender);
  void tastoTaglia_MouseExit(gui::BevelButton& sender);
  void tastoTaglia_MouseEnter(gui::BevelButton& sender);
  void tastoTaglia_Action(gui::BevelButton& sender);
  void FrecciaAppunti_Action(gui::DisclosureTriangle& sender);
  void tastoLeggi_Action(gui::BevelButton& sender);
  void TimerMenu1_Action(gui::Timer& sender);
  void TimerMenu2_Action(gui::Timer& sender);
  void TimerTraspON_Action(gui::Timer& sender);
  void TimerTraspOFF_Action(gui::Timer& sender);
  void FrecciaToolbar_Action(gui::DisclosureTriangle& sender);
  void TastoMINI_Action(gui::BevelButton& sender);
  void TimerFin2OFF_Action(gui::Timer& sender);
  void TimerFin2ON_Action(gui::Timer& sender);
  void TimerAutoClick_Action(gui::Timer& sender);
  void TimerAutoClickTastiSpeciali_Action(gui::Timer& sender);
  void TimerAutoClickTastiModificatori_Action(gui::Timer& sender);
  void TimerMultiClick_Action(gui::Timer& sender);
  void TimerRitardoInizioMultiClick_Action(gui::Timer& sender);

  // ---- window events (public so that tests and the other windows can run them directly)
  void CreateControls() override;
  void AddMenuHandlers() override;
  void MouseExit() override;
  void Resizing() override;
  void MouseEnter() override;
  bool CancelClose(bool app_quitting) override;
  void Resized() override;
  void Open() override;
  void CloseEvent() override;

  // ---- methods, in table order
  void DTasto(gui::BevelButton& tasto, double larghezza, double altezza, int32_t left, int32_t top);
  void RidimensionaTastiera();
  void RegistraFile();
  void CancTastierino();
  void FaiTastieraRidotta();
  void DisegnaTasti();
  void CancAppunti();
  void Suona();
  void LayoutTastiera();
  void PronunciaUSA(const std::string& testo);
  void AttivaMenuContestuale();
  void PortaInPrimoPiano();
  void IncollaLabel(const std::string& testo);
  void CancToolBar();
  void Scrivi(int32_t indice);
  void ScriviTastiSpeciali(const std::string& keycode);
  void ScriviTastiModificatori(const std::string& keycode);

  // ---- typing (typing/typing.cpp)
  // Posts the key-up of every latched modifier, Caps Lock included, and clears the latches, with
  // no click and no captions: run as the window goes, so no key stays held in the system.
  void ReleaseLatches();

 private:
  // Creates the rows' controls in order: create, add under its name (and index), icon, design
  // values, then handlers bound.
  void CreateRows(const ControlRow* rows, int count);
  // Keeps a named control in its member (or the array slot).
  void Remember(const ControlRow& row, gui::Control& control);
  // Binds the control's events, in the row's order, to the handlers named Name_Event.
  void BindRow(const ControlRow& row, gui::Control& control);

  std::array<keyboard::Tasto*, kTastoSlots> tasti_{};

  // Last member, so it runs first when the window is destroyed (closed, or the program quitting),
  // while the controls still exist.
  struct LatchRelease {
    Finestra1* window;
    ~LatchRelease();
  };
  LatchRelease latch_release_{this};
};

// The keyboard window, by a name that cannot be hidden by the accessor below.
using KeyboardWindow = Finestra1;

}  // namespace keyboard

namespace keyboard {
// The one keyboard window: the open window of its class, created on first use (start-up creates it
// as the default window, so every later call gives that same object).
KeyboardWindow& Finestra1();
}  // namespace keyboard
