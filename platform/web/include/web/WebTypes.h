// The values that pass between an HTML view and its browser engine.
#pragma once
#include "WebApi.h"

#include <win/Types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ktn::web {

// What a call to the engine came to.
enum class WebStatus {
  Ok,
  NoDocument,    // no page has completed yet (or the engine was restarted since)
  NotFound,      // no element, or no page function, of that name
  NotSupported,  // the element has no such property (a div's value...)
  ScriptError,   // the page's script threw
  Refused,       // the page may not do this (the external object of a foreign page)
  TimedOut,      // the engine did not answer in time; it is treated as hung
  EngineFailed,  // the engine could not be started, or it died
};
KTN_WEB_API const wchar_t* StatusText(WebStatus status);

// An element of the current document, as the engine names it. Empty: none.
// A reference is valid until the next document completes.
struct ElementRef {
  std::string key;
  bool empty() const { return key.empty(); }
  explicit operator bool() const { return !key.empty(); }
  friend bool operator==(const ElementRef&, const ElementRef&) = default;
};

// The browser's kinds of context menu, by what is under the cursor.
enum class MenuKind : int {
  Default = 0,
  Image = 1,
  Control = 2,
  Table = 3,
  TextSelection = 4,
  Anchor = 5,
  Other = 6,
};

// A script's message to the user.
enum class MessageKind { Alert, Confirm };

// A page value handed to or from the page: text, number, boolean, or nothing.
// Texts are the engine's values as they stand; numbers are doubles.
struct PageValue {
  enum class Type { Undefined, Null, Boolean, Number, Text };
  Type type = Type::Undefined;
  bool boolean = false;
  double number = 0;
  std::wstring text;

  static PageValue Text(std::wstring t) {
    PageValue v;
    v.type = Type::Text;
    v.text = std::move(t);
    return v;
  }
  static PageValue Number(double n) {
    PageValue v;
    v.type = Type::Number;
    v.number = n;
    return v;
  }
  static PageValue Boolean(bool b) {
    PageValue v;
    v.type = Type::Boolean;
    v.boolean = b;
    return v;
  }
  static PageValue Null() {
    PageValue v;
    v.type = Type::Null;
    return v;
  }
  // The value as the page's String() would write it ("true", "7", "null"...).
  KTN_WEB_API std::wstring ToText() const;
  friend bool operator==(const PageValue&, const PageValue&) = default;
};

// Mouse input to the page, in the view's client coordinates.
struct MouseInput {
  enum class Action { Move, Down, Up, Wheel };
  enum class Button { None, Left, Middle, Right };
  Action action = Action::Move;
  Button button = Button::None;
  int x = 0, y = 0;
  int clickCount = 1;
  int wheelDelta = 0;      // the window system's units, 120 a notch, positive away from the user
  unsigned modifiers = 0;  // MK_SHIFT, MK_CONTROL as in the mouse messages
};

// Keyboard input to the page: a key down or up by virtual-key code, or text typed.
struct KeyInput {
  enum class Action { Down, Up, Char };
  Action action = Action::Down;
  UINT virtualKey = 0;
  std::wstring text;       // for Char: the characters typed
  unsigned modifiers = 0;  // MK_SHIFT, MK_CONTROL
};

// What is dragged over the page: files (full paths) and/or text.
struct DragData {
  std::vector<std::wstring> files;
  std::wstring text;
};
// The drop effects of the window system (DROPEFFECT_COPY...).
constexpr DWORD kDropNone = 0, kDropCopy = 1, kDropMove = 2, kDropLink = 4;

// The page's picture: premultiplied ARGB, 32 bits a pixel, rows top down.
struct PagePicture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;
  bool empty() const { return width <= 0 || height <= 0; }
};

}  // namespace ktn::web
