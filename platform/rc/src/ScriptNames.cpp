// The names a resource script may use: the window system's style constants,
// its control classes and the predefined control ids (IDOK, IDCANCEL...).
#include "ScriptNames.h"

#include <ui/CommCtrl.h>
#include <ui/WinUser.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace ktn::rc::ScriptNames {

namespace {

// One entry of a lookup table: the name as written in a script and its value.
struct Named {
  const char* name;
  uint32_t value;
};

// #x spells the macro's own name, so each entry's name matches the constant whose value it holds,
// as given by the ui headers.
#define KTN_NAMED(x) \
  { #x, static_cast < uint32_t>(x) }
// Every style a script may name, for any control. The lookup ignores the control's class, so a
// button style is accepted on an edit control too. Lookup is linear and case-sensitive.
const Named kStyles[] = {
    KTN_NAMED(BS_3STATE),
    KTN_NAMED(BS_AUTO3STATE),
    KTN_NAMED(BS_AUTOCHECKBOX),
    KTN_NAMED(BS_AUTORADIOBUTTON),
    KTN_NAMED(BS_BITMAP),
    KTN_NAMED(BS_CHECKBOX),
    KTN_NAMED(BS_DEFPUSHBUTTON),
    KTN_NAMED(BS_FLAT),
    KTN_NAMED(BS_GROUPBOX),
    KTN_NAMED(BS_ICON),
    KTN_NAMED(BS_LEFTTEXT),
    KTN_NAMED(BS_OWNERDRAW),
    KTN_NAMED(BS_PUSHBUTTON),
    KTN_NAMED(BS_RADIOBUTTON),
    KTN_NAMED(BS_USERBUTTON),
    KTN_NAMED(CBS_DROPDOWN),
    KTN_NAMED(CBS_DROPDOWNLIST),
    KTN_NAMED(CBS_HASSTRINGS),
    KTN_NAMED(CBS_SIMPLE),
    KTN_NAMED(CBS_SORT),
    KTN_NAMED(DS_3DLOOK),
    KTN_NAMED(DS_CENTER),
    KTN_NAMED(DS_CONTROL),
    KTN_NAMED(DS_MODALFRAME),
    KTN_NAMED(DS_SETFONT),
    KTN_NAMED(ES_AUTOHSCROLL),
    KTN_NAMED(ES_AUTOVSCROLL),
    KTN_NAMED(ES_CENTER),
    KTN_NAMED(ES_LEFT),
    KTN_NAMED(ES_LOWERCASE),
    KTN_NAMED(ES_MULTILINE),
    KTN_NAMED(ES_NOHIDESEL),
    KTN_NAMED(ES_NUMBER),
    KTN_NAMED(ES_PASSWORD),
    KTN_NAMED(ES_READONLY),
    KTN_NAMED(ES_RIGHT),
    KTN_NAMED(ES_UPPERCASE),
    KTN_NAMED(ES_WANTRETURN),
    KTN_NAMED(LBS_EXTENDEDSEL),
    KTN_NAMED(LBS_HASSTRINGS),
    KTN_NAMED(LBS_MULTIPLESEL),
    KTN_NAMED(LBS_NOTIFY),
    KTN_NAMED(LBS_OWNERDRAWFIXED),
    KTN_NAMED(LBS_SORT),
    KTN_NAMED(LVS_ICON),
    KTN_NAMED(LVS_LIST),
    KTN_NAMED(LVS_NOCOLUMNHEADER),
    KTN_NAMED(LVS_REPORT),
    KTN_NAMED(LVS_SHOWSELALWAYS),
    KTN_NAMED(LVS_SINGLESEL),
    KTN_NAMED(LVS_SMALLICON),
    KTN_NAMED(SBS_HORZ),
    KTN_NAMED(SBS_SIZEBOX),
    KTN_NAMED(SBS_SIZEGRIP),
    KTN_NAMED(SBS_VERT),
    KTN_NAMED(SS_BITMAP),
    KTN_NAMED(SS_BLACKFRAME),
    KTN_NAMED(SS_BLACKRECT),
    KTN_NAMED(SS_CENTER),
    KTN_NAMED(SS_CENTERIMAGE),
    KTN_NAMED(SS_ETCHEDFRAME),
    KTN_NAMED(SS_ETCHEDHORZ),
    KTN_NAMED(SS_ETCHEDVERT),
    KTN_NAMED(SS_GRAYFRAME),
    KTN_NAMED(SS_GRAYRECT),
    KTN_NAMED(SS_ICON),
    KTN_NAMED(SS_LEFT),
    KTN_NAMED(SS_NOPREFIX),
    KTN_NAMED(SS_NOTIFY),
    KTN_NAMED(SS_OWNERDRAW),
    KTN_NAMED(SS_RIGHT),
    KTN_NAMED(SS_SIMPLE),
    KTN_NAMED(SS_SUNKEN),
    KTN_NAMED(SS_WHITEFRAME),
    KTN_NAMED(SS_WHITERECT),
    KTN_NAMED(TTS_ALWAYSTIP),
    KTN_NAMED(TTS_NOPREFIX),
    KTN_NAMED(TVS_CHECKBOXES),
    KTN_NAMED(TVS_HASBUTTONS),
    KTN_NAMED(TVS_HASLINES),
    KTN_NAMED(TVS_LINESATROOT),
    KTN_NAMED(TVS_SHOWSELALWAYS),
    KTN_NAMED(WS_BORDER),
    KTN_NAMED(WS_CAPTION),
    KTN_NAMED(WS_CHILD),
    KTN_NAMED(WS_CHILDWINDOW),
    KTN_NAMED(WS_CLIPCHILDREN),
    KTN_NAMED(WS_CLIPSIBLINGS),
    KTN_NAMED(WS_DISABLED),
    KTN_NAMED(WS_DLGFRAME),
    KTN_NAMED(WS_EX_ACCEPTFILES),
    KTN_NAMED(WS_EX_APPWINDOW),
    KTN_NAMED(WS_EX_CLIENTEDGE),
    KTN_NAMED(WS_EX_CONTEXTHELP),
    KTN_NAMED(WS_EX_CONTROLPARENT),
    KTN_NAMED(WS_EX_DLGMODALFRAME),
    KTN_NAMED(WS_EX_LAYERED),
    KTN_NAMED(WS_EX_NOACTIVATE),
    KTN_NAMED(WS_EX_NOPARENTNOTIFY),
    KTN_NAMED(WS_EX_STATICEDGE),
    KTN_NAMED(WS_EX_TOOLWINDOW),
    KTN_NAMED(WS_EX_TOPMOST),
    KTN_NAMED(WS_EX_TRANSPARENT),
    KTN_NAMED(WS_EX_WINDOWEDGE),
    KTN_NAMED(WS_GROUP),
    KTN_NAMED(WS_HSCROLL),
    KTN_NAMED(WS_MAXIMIZE),
    KTN_NAMED(WS_MAXIMIZEBOX),
    KTN_NAMED(WS_MINIMIZE),
    KTN_NAMED(WS_MINIMIZEBOX),
    KTN_NAMED(WS_OVERLAPPED),
    KTN_NAMED(WS_OVERLAPPEDWINDOW),
    KTN_NAMED(WS_POPUP),
    KTN_NAMED(WS_POPUPWINDOW),
    KTN_NAMED(WS_SIZEBOX),
    KTN_NAMED(WS_SYSMENU),
    KTN_NAMED(WS_TABSTOP),
    KTN_NAMED(WS_THICKFRAME),
    KTN_NAMED(WS_VISIBLE),
    KTN_NAMED(WS_VSCROLL),
};

// The predefined control ids. IDC_STATIC is given by hand as static_cast<uint32_t>(-1), that is
// 0xFFFFFFFF, which Parser::Value turns back into -1.
const Named kIds[] = {
    KTN_NAMED(IDOK),     KTN_NAMED(IDCANCEL), KTN_NAMED(IDABORT), KTN_NAMED(IDRETRY),
    KTN_NAMED(IDIGNORE), KTN_NAMED(IDYES),    KTN_NAMED(IDNO),    {"IDC_STATIC", static_cast<uint32_t>(-1)},
};
#undef KTN_NAMED

// The controls the window system makes from a dialog template.
const wchar_t* const kClasses[] = {WC_STATIC,    WC_BUTTON,   WC_EDIT,     WC_LISTBOX, WC_COMBOBOX,
                                   WC_SCROLLBAR, WC_LISTVIEW, WC_TREEVIEW, WC_HEADER,  PROGRESS_CLASS};

// Returns the first entry whose name matches exactly; value is left untouched when none matches.
bool Find(const Named* begin, const Named* end, std::string_view name, uint32_t& value) {
  for (const Named* n = begin; n != end; ++n)
    if (name == n->name) {
      value = n->value;
      return true;
    }
  return false;
}

}  // namespace

// Case matters here: "ws_visible" is not found.
bool Style(std::string_view name, uint32_t& value) { return Find(std::begin(kStyles), std::end(kStyles), name, value); }

// The same exact-name search, over the predefined ids.
bool PredefinedId(std::string_view name, uint32_t& value) {
  return Find(std::begin(kIds), std::end(kIds), name, value);
}

// Matches a script's class name against the ten wide class names, ignoring the case of ASCII
// letters only, so "button", "BUTTON" and "Button" find the same entry. Lengths are compared
// first, so the whole name must match.
bool ControlClass(std::string_view name, std::string& spelling) {
  for (const wchar_t* cls : kClasses) {
    const size_t n = std::wcslen(cls);
    if (n != name.size()) continue;
    bool same = true;
    for (size_t i = 0; i < n && same; ++i) {
      // Folds only A to Z; every other character must be equal as it is.
      auto fold = [](unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
      // A wide character is compared with one byte of the name, so a non-ASCII byte in the name
      // never matches an ASCII class letter.
      same = fold(static_cast<unsigned>(cls[i])) == fold(static_cast<unsigned char>(name[i]));
    }
    if (same) {
      // The class's own spelling is narrowed character by character into spelling, which the
      // writer puts into the control entries.
      spelling.assign(cls, cls + n);
      return true;
    }
  }
  return false;
}

}  // namespace ktn::rc::ScriptNames
