/*
 * Maps each message kind to its skin icon path; information and any unknown kind fall back to the
 * information icon.
 */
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

}  // namespace MessageKind
