#include "TakeoffNames.h"

#include <cwchar>

namespace TakeoffNames {
namespace {

// The characters the host refuses in a layer name that the catalogue's layer names keep as they
// are (it writes "*", ":", ";" and "," as their full-width forms).
const wchar_t kRefusedChars[] = L"<>/\\\"?|=`";
// The longest of the take-off's layer prefixes ("KTN_点构件_", "KTN_线构件_", "KTN_面构件_").
const int kPrefixChars = 8;

}  // namespace

bool Check(const CString& name, CString& reason) {
  reason.Empty();
  for (int i = 0; i < name.GetLength(); ++i) {
    const wchar_t c = name[i];
    if (c != 0 && std::wcschr(kRefusedChars, c)) {
      reason = L"对不起，构件名称不能含有字符 < > / \\ \" ? | = ` ！";
      return false;
    }
    if (c < 0x20 || c == 0x7F) {
      reason = L"对不起，构件名称不能含有控制字符！";
      return false;
    }
  }
  if (name.GetLength() > kMaxLayerChars - kPrefixChars) {
    reason.Format(L"对不起，构件名称太长，最多只能有%d个字符！", kMaxLayerChars - kPrefixChars);
    return false;
  }
  return true;
}

}  // namespace TakeoffNames
