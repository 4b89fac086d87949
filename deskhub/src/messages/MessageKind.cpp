#include "messages/MessageKind.h"

namespace MessageKind {

const wchar_t* ImageName(int kind) {
  switch (kind) {
    case kError:
      return L"msgicon\\msg_icon_error.png";
    case kWarning:
      return L"msgicon\\msg_icon_warning.png";
    case kSuccess:
      return L"msgicon\\msg_icon_check.png";
    case kQuestion:
      return L"msgicon\\msg_icon_question.png";
  }
  return L"msgicon\\msg_icon_info.png";
}

COLORREF PlainColour(int kind) {
  switch (kind) {
    case kError:
      return RGB(0xD9, 0x30, 0x25);
    case kWarning:
      return RGB(0xF0, 0xA0, 0x20);
    case kSuccess:
      return RGB(0x2E, 0xA0, 0x43);
    case kQuestion:
      return RGB(0x6A, 0x4C, 0xC0);
  }
  return RGB(0x1E, 0x90, 0xFF);
}

}  // namespace MessageKind
