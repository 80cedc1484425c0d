#include "platform/keyboard_layout_xkb.h"

#include <xcb/xcb.h>
// xcb's XKB header names a member `explicit`, a C++ keyword.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>
#include <cstdint>
#include <cstdlib>
#include <unordered_map>

#include "platform/key_codes.h"

namespace platform {
namespace {

struct ContextFree {
  void operator()(xkb_context* p) const { xkb_context_unref(p); }
};
struct KeymapFree {
  void operator()(xkb_keymap* p) const { xkb_keymap_unref(p); }
};
struct StateFree {
  void operator()(xkb_state* p) const { xkb_state_unref(p); }
};
struct ConnectionFree {
  void operator()(xcb_connection_t* p) const { xcb_disconnect(p); }
};
using Context = std::unique_ptr<xkb_context, ContextFree>;
using Keymap = std::unique_ptr<xkb_keymap, KeymapFree>;
using State = std::unique_ptr<xkb_state, StateFree>;
using Connection = std::unique_ptr<xcb_connection_t, ConnectionFree>;

// The accent a dead key stands for, as a character that stands alone.
const char* spacing_accent(xkb_keysym_t sym) {
  switch (sym) {
    case XKB_KEY_dead_grave:
      return "`";
    case XKB_KEY_dead_acute:
      return "\u00B4";
    case XKB_KEY_dead_circumflex:
      return "^";
    case XKB_KEY_dead_tilde:
      return "~";
    case XKB_KEY_dead_macron:
      return "\u00AF";
    case XKB_KEY_dead_breve:
      return "\u02D8";
    case XKB_KEY_dead_abovedot:
      return "\u02D9";
    case XKB_KEY_dead_diaeresis:
      return "\u00A8";
    case XKB_KEY_dead_abovering:
      return "\u02DA";
    case XKB_KEY_dead_doubleacute:
      return "\u02DD";
    case XKB_KEY_dead_caron:
      return "\u02C7";
    case XKB_KEY_dead_cedilla:
      return "\u00B8";
    case XKB_KEY_dead_ogonek:
      return "\u02DB";
    case XKB_KEY_dead_iota:
      return "\u037A";
    case XKB_KEY_dead_stroke:
      return "/";
    case XKB_KEY_dead_currency:
      return "\u00A4";
    case XKB_KEY_dead_belowcomma:
      return ",";
    case XKB_KEY_dead_abovecomma:
      return "\u2019";
    case XKB_KEY_dead_greek:
      return "\u00B5";
    default:
      return nullptr;
  }
}

// A keymap and layout group, with the real modifiers that Shift, Caps Lock, Option and Control
// stand for on it, and one state reused for every query.
class XkbLayout : public KeyboardLayout {
 public:
  XkbLayout(Context context, Keymap keymap, xkb_layout_index_t group)
      : context_(std::move(context)) {
    load(std::move(keymap), group);
  }

  // Each answer is kept until the keymap changes: a caption pass asks the same keys under the
  // same few masks again and again, and the keymap's own lookup is most of the pass.
  std::string character(int32_t code_and_modifiers) override {
    if (!state_) return {};
    const uint64_t key = uint64_t(group_) << 32 | uint32_t(code_and_modifiers);
    auto known = answers_.find(key);
    if (known != answers_.end()) return known->second;
    return answers_.emplace(key, look_up(code_and_modifiers)).first->second;
  }

 private:
  std::string look_up(int32_t code_and_modifiers) {
    const auto x_keycode = x_keycode_of_mac(code_and_modifiers & 0xFF);
    if (!x_keycode) return {};
    xkb_mod_mask_t depressed = 0, locked = 0;
    if (code_and_modifiers & kShiftBit) depressed |= shift_;
    if (code_and_modifiers & kOptionBit) depressed |= level3_;
    if (code_and_modifiers & kControlBit) depressed |= control_;
    if (code_and_modifiers & kCapsLockBit) locked |= lock_;
    // A caption pass asks 47 keys under one mask: set the state only when the mask changes.
    const Mask mask{depressed, locked, group_};
    if (!(mask == applied_)) {
      xkb_state_update_mask(state_.get(), depressed, 0, locked, 0, 0, group_);
      applied_ = mask;
    }

    if (const char* accent = spacing_accent(xkb_state_key_get_one_sym(state_.get(), *x_keycode)))
      return accent;
    char text[64];
    const int n = xkb_state_key_get_utf8(state_.get(), *x_keycode, text, sizeof text);
    if (n <= 0 || n >= int(sizeof text) || text[0] == '\0') return {};
    return std::string(text, size_t(n));
  }

 protected:
  void load(Keymap keymap, xkb_layout_index_t group) {
    answers_.clear();
    keymap_ = std::move(keymap);
    state_.reset(keymap_ ? xkb_state_new(keymap_.get()) : nullptr);
    applied_ = Mask{};
    group_ = group;
    if (!state_) return;
    shift_ = modifiers_of_key(XKB_KEY_Shift_L, XKB_MOD_NAME_SHIFT);
    lock_ = modifiers_of_key(XKB_KEY_Caps_Lock, XKB_MOD_NAME_CAPS);
    control_ = modifiers_of_key(XKB_KEY_Control_L, XKB_MOD_NAME_CTRL);
    level3_ = modifiers_of_key(XKB_KEY_ISO_Level3_Shift, "Mod5");
  }

  void set_group(xkb_layout_index_t group) { group_ = group; }
  xkb_context* context() const { return context_.get(); }

 private:
  // The real modifiers that pressing the key carrying `sym` sets; the named modifier when no key
  // carries it.
  xkb_mod_mask_t modifiers_of_key(xkb_keysym_t sym, const char* fallback) const {
    const xkb_keycode_t lo = xkb_keymap_min_keycode(keymap_.get());
    const xkb_keycode_t hi = xkb_keymap_max_keycode(keymap_.get());
    for (xkb_keycode_t kc = lo; kc <= hi; ++kc) {
      const xkb_keysym_t* syms = nullptr;
      const int n = xkb_keymap_key_get_syms_by_level(keymap_.get(), kc, group_, 0, &syms);
      for (int i = 0; i < n; ++i) {
        if (syms[i] != sym) continue;
        State probe(xkb_state_new(keymap_.get()));
        if (!probe) break;
        xkb_state_update_mask(probe.get(), 0, 0, 0, 0, 0, group_);
        xkb_state_update_key(probe.get(), kc, XKB_KEY_DOWN);
        const xkb_mod_mask_t mods = xkb_state_serialize_mods(probe.get(), XKB_STATE_MODS_EFFECTIVE);
        if (mods != 0) return mods;
      }
    }
    const xkb_mod_index_t index = xkb_keymap_mod_get_index(keymap_.get(), fallback);
    return index == XKB_MOD_INVALID ? 0 : xkb_mod_mask_t(1) << index;
  }

  struct Mask {
    xkb_mod_mask_t depressed = 0, locked = 0;
    xkb_layout_index_t group = 0;
    bool operator==(const Mask&) const = default;
  };

  Context context_;
  Keymap keymap_;
  State state_;
  xkb_layout_index_t group_ = 0;
  xkb_mod_mask_t shift_ = 0, lock_ = 0, control_ = 0, level3_ = 0;
  Mask applied_;  // what the state was last set to; a new state starts with no modifiers
  std::unordered_map<uint64_t, std::string> answers_;  // by group, key code and modifiers
};

// The live keymap. The server tells of every keymap change and layout switch (XKB events), and each
// refresh() takes in what it told since, so a pass shows the layout in use without asking the
// server again when nothing changed.
class X11Layout : public XkbLayout {
 public:
  X11Layout(Context context, Keymap keymap, xkb_layout_index_t group, Connection connection,
            int32_t device, uint8_t first_event)
      : XkbLayout(std::move(context), std::move(keymap), group),
        connection_(std::move(connection)),
        device_(device),
        first_event_(first_event) {}

  void refresh() override {
    bool keymap_changed = false;
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_.get())) {
      if (event->response_type == first_event_) {
        // Every XKB event carries its kind in the byte after the response type.
        const auto* any = reinterpret_cast<const xcb_xkb_state_notify_event_t*>(event);
        if (any->deviceID == device_) {
          if (any->xkbType == XCB_XKB_NEW_KEYBOARD_NOTIFY || any->xkbType == XCB_XKB_MAP_NOTIFY)
            keymap_changed = true;
          else if (any->xkbType == XCB_XKB_STATE_NOTIFY)
            set_group(any->group);
        }
      }
      std::free(event);
    }
    if (keymap_changed) reload();
  }

  // Asks the server for keymap and layout group, and for news of their changes from now on.
  bool reload() {
    if (xcb_connection_has_error(connection_.get())) return false;  // keep the last keymap read
    Keymap keymap(xkb_x11_keymap_new_from_device(context(), connection_.get(), device_,
                                                 XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) return false;
    State live(xkb_x11_state_new_from_device(keymap.get(), connection_.get(), device_));
    if (!live) return false;
    load(std::move(keymap), xkb_state_serialize_layout(live.get(), XKB_STATE_LAYOUT_EFFECTIVE));
    return true;
  }

  bool watch() {
    constexpr uint16_t kEvents = XCB_XKB_EVENT_TYPE_NEW_KEYBOARD_NOTIFY |
                                 XCB_XKB_EVENT_TYPE_MAP_NOTIFY | XCB_XKB_EVENT_TYPE_STATE_NOTIFY;
    constexpr uint16_t kMapParts = XCB_XKB_MAP_PART_KEY_TYPES | XCB_XKB_MAP_PART_KEY_SYMS |
                                   XCB_XKB_MAP_PART_MODIFIER_MAP |
                                   XCB_XKB_MAP_PART_EXPLICIT_COMPONENTS |
                                   XCB_XKB_MAP_PART_KEY_ACTIONS | XCB_XKB_MAP_PART_KEY_BEHAVIORS |
                                   XCB_XKB_MAP_PART_VIRTUAL_MODS | XCB_XKB_MAP_PART_VIRTUAL_MOD_MAP;
    constexpr uint16_t kGroupParts = XCB_XKB_STATE_PART_GROUP_STATE |
                                     XCB_XKB_STATE_PART_GROUP_BASE |
                                     XCB_XKB_STATE_PART_GROUP_LATCH | XCB_XKB_STATE_PART_GROUP_LOCK;
    xcb_xkb_select_events_details_t details{};
    details.affectNewKeyboard = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.newKeyboardDetails = XCB_XKB_NKN_DETAIL_KEYCODES;
    details.affectState = kGroupParts;
    details.stateDetails = kGroupParts;
    xcb_generic_error_t* error = xcb_request_check(
        connection_.get(),
        xcb_xkb_select_events_aux_checked(connection_.get(), xcb_xkb_device_spec_t(device_),
                                          kEvents, 0, 0, kMapParts, kMapParts, &details));
    const bool ok = error == nullptr;
    std::free(error);
    return ok;
  }

 private:
  Connection connection_;
  int32_t device_;
  uint8_t first_event_;
};

// The environment's XKB_DEFAULT_* names are read where the system layout is chosen, not here, so a
// named layout is exactly the one named.
Context new_context() {
  return Context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
}

}  // namespace

std::unique_ptr<KeyboardLayout> make_named_keyboard_layout(const std::string& layout,
                                                           const std::string& variant) {
  Context context = new_context();
  if (!context) return nullptr;
  xkb_rule_names names{};
  names.rules = "evdev";
  names.model = "pc105";
  names.layout = layout.c_str();
  names.variant = variant.c_str();
  names.options = "";
  Keymap keymap(xkb_keymap_new_from_names(context.get(), &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
  if (!keymap) return nullptr;
  return std::make_unique<XkbLayout>(std::move(context), std::move(keymap), 0);
}

std::unique_ptr<KeyboardLayout> make_x11_keyboard_layout(const char* display) {
  if (!display && !std::getenv("DISPLAY")) return nullptr;
  Connection connection(xcb_connect(display, nullptr));
  if (!connection || xcb_connection_has_error(connection.get())) return nullptr;
  uint8_t first_event = 0;
  if (!xkb_x11_setup_xkb_extension(
          connection.get(), XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
          XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, &first_event, nullptr))
    return nullptr;
  const int32_t device = xkb_x11_get_core_keyboard_device_id(connection.get());
  if (device < 0) return nullptr;
  Context context = new_context();
  if (!context) return nullptr;
  auto layout = std::make_unique<X11Layout>(std::move(context), nullptr, 0, std::move(connection),
                                            device, first_event);
  // Watch first, then read: a change between the two is then seen at the next refresh.
  if (!layout->watch() || !layout->reload()) return nullptr;
  return layout;
}

std::unique_ptr<KeyboardLayout> make_system_keyboard_layout() {
  if (auto live = make_x11_keyboard_layout()) return live;
  const char* layout = std::getenv("XKB_DEFAULT_LAYOUT");
  const char* variant = std::getenv("XKB_DEFAULT_VARIANT");
  if (layout && *layout) {
    if (auto named = make_named_keyboard_layout(layout, variant ? variant : "")) return named;
  }
  return make_named_keyboard_layout("us");
}

}  // namespace platform
