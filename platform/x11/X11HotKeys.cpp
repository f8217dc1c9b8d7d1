/*
 * Grabs keys on the root window and reports their presses by id. RegisterHotKey turns a key into
 * keycodes and grabs each under several modifier states; Handle later matches a press's keycode
 * against grabs_ and adds the id to presses_, which TakeHotKeyPresses hands over. Waiting for a
 * reply can also pull key presses off the socket, so registration ends by calling
 * CollectQueuedEvents to store them.
 */
#include "platform/x11/X11HotKeys.h"

#include <algorithm>

namespace snaplark::x11 {

namespace {

constexpr xcb_keysym_t kPauseKeysym = 0xff13;     // XK_Pause
constexpr xcb_keysym_t kPrintKeysym = 0xff61;     // XK_Print
constexpr xcb_keysym_t kNumLockKeysym = 0xff7f;   // XK_Num_Lock

xcb_keysym_t KeysymOf(HotKey key) { return key == HotKey::Pause ? kPauseKeysym : kPrintKeysym; }

}  // namespace

X11HotKeys::X11HotKeys() : symbols_(xcb_key_symbols_alloc(x_.Get())) {}

X11HotKeys::~X11HotKeys() {
  for (const auto& [id, grab] : grabs_) Ungrab(grab.keycodes);
  x_.Flush();
  if (symbols_ != nullptr) xcb_key_symbols_free(symbols_);
}

// A key grab matches one exact modifier state, so a hot key would stop working while CapsLock or
// NumLock is on. Four states are therefore returned: with NumLock on Mod2 they are 0, 0x02, 0x10
// and 0x12.
std::vector<std::uint16_t> X11HotKeys::ModifierVariants() const {
  // NumLock is whichever modifier the server maps the Num_Lock key to (Mod2 usually).
  std::uint16_t numLock = XCB_MOD_MASK_2;
  xcb_connection_t* c = x_.Get();
  xcb_keycode_t* numCodes = symbols_ ? xcb_key_symbols_get_keycode(symbols_, kNumLockKeysym) : nullptr;
  if (auto map = SNAPLARK_XCB_REPLY(c, xcb_get_modifier_mapping, xcb_get_modifier_mapping(c));
      map && numCodes != nullptr) {
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    const int perModifier = map->keycodes_per_modifier;
    for (int mod = 0; mod < 8; ++mod) {
      for (int k = 0; k < perModifier; ++k) {
        const xcb_keycode_t code = codes[mod * perModifier + k];
        // The mapping pads unused slots with keycode 0, which must not count as a match.
        for (const xcb_keycode_t* n = numCodes; code != 0 && *n != XCB_NO_SYMBOL; ++n) {
          if (*n == code) numLock = static_cast<std::uint16_t>(1u << mod);
        }
      }
    }
  }
  std::free(numCodes);
  return {0, XCB_MOD_MASK_LOCK, numLock, static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLock)};
}

void X11HotKeys::Ungrab(const std::vector<xcb_keycode_t>& keycodes) {
  for (const auto code : keycodes) {
    for (const auto modifiers : ModifierVariants()) {
      xcb_ungrab_key(x_.Get(), code, x_.Root(), modifiers);
    }
  }
}

bool X11HotKeys::RegisterHotKey(int id, HotKey key) {
  // The id's old grab goes first, so a false result below leaves the id with no hot key at all.
  UnregisterHotKey(id);
  for (const auto& [otherId, grab] : grabs_) {
    if (grab.key == key) return false;  // one id per key, as a second registration would fail
  }
  if (symbols_ == nullptr || x_.Broken()) return false;
  xcb_connection_t* c = x_.Get();
  xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, KeysymOf(key));
  std::vector<xcb_keycode_t> keycodes;
  for (const xcb_keycode_t* k = codes; k != nullptr && *k != XCB_NO_SYMBOL; ++k) {
    if (std::find(keycodes.begin(), keycodes.end(), *k) == keycodes.end()) keycodes.push_back(*k);
  }
  std::free(codes);
  if (keycodes.empty()) return false;

  // The requests are sent together and checked afterwards, so they need not wait for a round trip
  // apiece. A single refusal fails the whole registration.
  std::vector<xcb_void_cookie_t> cookies;
  for (const auto code : keycodes) {
    for (const auto modifiers : ModifierVariants()) {
      cookies.push_back(xcb_grab_key_checked(c, 1, x_.Root(), modifiers, code,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
  }
  bool refused = false;
  for (const auto cookie : cookies) {
    if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
      refused = true;  // BadAccess: another program holds the key
      std::free(error);
    }
  }
  if (refused) {
    // Give back whatever part succeeded; the other program's grab is not ours to touch
    // (an UngrabKey only ever releases this client's own grabs).
    Ungrab(keycodes);
    // Waits until the server has dealt with the ungrabs, so that presses sent before then are
    // collected next.
    x_.Sync();
    CollectQueuedEvents();
    return false;
  }
  grabs_[id] = Grab{key, keycodes};
  CollectQueuedEvents();
  return true;
}

void X11HotKeys::UnregisterHotKey(int id) {
  const auto it = grabs_.find(id);
  if (it == grabs_.end()) return;
  Ungrab(it->second.keycodes);
  grabs_.erase(it);
  x_.Flush();
}

int X11HotKeys::EventDescriptor() { return xcb_get_file_descriptor(x_.Get()); }

void X11HotKeys::Handle(xcb_generic_event_t* event) {
  // The top bit only marks events sent by another client, so it is masked off before the type is
  // compared.
  const std::uint8_t type = event->response_type & 0x7Fu;
  if (type == XCB_KEY_PRESS) {
    const auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
    for (const auto& [id, grab] : grabs_) {
      if (std::find(grab.keycodes.begin(), grab.keycodes.end(), press->detail) !=
          grab.keycodes.end()) {
        presses_.push_back(id);
      }
    }
  } else if (type == XCB_MAPPING_NOTIFY && symbols_ != nullptr) {
    // Keeps later keycode lookups in step with the changed keyboard mapping.
    xcb_refresh_keyboard_mapping(symbols_, reinterpret_cast<xcb_mapping_notify_event_t*>(event));
  }
}

void X11HotKeys::CollectQueuedEvents() {
  // Events read while waiting for replies sit in xcb's queue and will not make
  // the descriptor readable again; take them now.
  while (xcb_generic_event_t* event = xcb_poll_for_queued_event(x_.Get())) {
    Handle(event);
    std::free(event);
  }
}

// Returns the waiting ids in order of arrival, including those stored by earlier calls to
// CollectQueuedEvents, and leaves the list empty. A key pressed twice appears twice.
std::vector<int> X11HotKeys::TakeHotKeyPresses() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(x_.Get())) {
    Handle(event);
    std::free(event);
  }
  std::vector<int> out;
  out.swap(presses_);
  return out;
}

}  // namespace snaplark::x11
