#pragma once

#include <SDL_events.h>
#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace presenter {

// The code that a key press queues from its key down event, as a PC keyboard
// BIOS codes it (Alt before Ctrl before Shift), or nothing when the key gives
// a character through text input or has no code.
std::optional<int32_t> KeyDownCode(SDL_Keycode key, uint16_t modifiers);

// The code page 437 codes of typed UTF-8 text; characters without a code
// page 437 form, and malformed bytes, are dropped.
std::vector<int32_t> TextCodes(std::string_view utf8);

// What a run of events asks of the window.
struct KeyActions {
  std::vector<int32_t> codes;  // in the order typed
  bool toggle_full_screen = false;
};

// Turns the key down and text input events of a window into key codes, so
// that each key press queues exactly one code: text for a plain or shifted
// character key, the key down code otherwise. A character key pressed with
// right Alt alone may be AltGr: it waits for the text that follows it, which
// counts when it differs from the key's own character.
class KeyTranslator {
 public:
  void OnEvent(const SDL_Event& event, KeyActions& actions);
  // Call when the event queue is empty: a key press still waiting for its
  // text then counts as an Alt key.
  void EndOfEvents(KeyActions& actions);

 private:
  enum class TextRule { kAccept, kDrop, kDecide };

  void OnKeyDown(const SDL_Keysym& keysym, KeyActions& actions);
  void OnText(std::string_view text, KeyActions& actions);
  void Settle(KeyActions& actions);

  TextRule rule_ = TextRule::kAccept;
  SDL_Keycode waiting_key_ = SDLK_UNKNOWN;
  std::optional<int32_t> waiting_code_;
};

}  // namespace presenter
