/*
 * Builds the host's colour dialog from a resource table registered for the host module when the
 * module loads, then runs it. OnInitDialog puts the palette window in the placeholder's place and
 * fills the index box, plus the true-colour box when it is offered. OnCommand keeps the index box
 * in step with palette clicks and the meta-colour buttons. OnOK checks a non-empty true-colour box
 * first and the index text second, and stores the result in m_color and m_chosenTrue, which
 * color() and trueColor() read afterwards.
 */
#include "CadColorDialog.h"

#include "cad/AcEd.h"

#include <ui/Modal.h>
#include <ui/Resources.h>

#include <win/AciPalette.h>
#include <win/Module.h>

#include <cstdio>
#include <cwctype>

namespace {

// The module that holds this function, looked up once on first call; the resource table is
// registered and unregistered under it.
HINSTANCE HostModule() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&HostModule));
  return h;
}

// The template for IDD, laid out in dialog units. The true-colour label and edit lack WS_VISIBLE,
// so they start hidden until OnInitDialog shows them. The IDC_PALETTE static is only a placeholder
// that CadColorPalette::Replace destroys.
const ktn::ui::ModuleResources& Table() {
  static const ktn::ui::ModuleResources table{
      {{CadColorDialog::IDD,
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        0,
        0,
        222,
        178,
        L"选择颜色",
        L"宋体",
        9,
        {{L"Static", L"", CadColorDialog::IDC_PALETTE, WS_VISIBLE, 0, 7, 7, 208, 104},
         {L"Static", L"颜色:", -1, WS_VISIBLE, 0, 7, 119, 26, 8},
         {L"Edit", L"", CadColorDialog::IDC_INDEX, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 35, 117, 60,
          13},
         {L"Button", L"随层", CadColorDialog::IDC_BYLAYER, WS_VISIBLE | WS_TABSTOP, 0, 120, 116, 45, 14},
         {L"Button", L"随块", CadColorDialog::IDC_BYBLOCK, WS_VISIBLE | WS_TABSTOP, 0, 170, 116, 45, 14},
         {L"Static", L"真彩色:", CadColorDialog::IDC_TRUECOLOR_LABEL, 0, 0, 7, 137, 26, 8},
         {L"Edit", L"", CadColorDialog::IDC_TRUECOLOR, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 35, 135, 80, 13},
         {L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 110, 157, 50, 14},
         {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 165, 157, 50, 14}}}},
      {},
      {},
      {},
      {}};
  return table;
}

// A static object: it registers the table when the module loads and unregisters it when the module
// unloads, so the dialog can be created from IDD while the module is loaded.
struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(HostModule(), &Table()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(HostModule()); }
} g_registration;

}  // namespace

CadColorDialog::CadColorDialog(int color, bool allowMeta, int layerColor, CWnd* parent)
    : CDialog(IDD, parent), m_color(color), m_allowMeta(allowMeta), m_layerColor(layerColor) {}

// m_color takes the colour's index even for a true colour, and m_chosenTrue is set only for a
// by-colour value, so trueColor() returns that value unchanged.
CadColorDialog::CadColorDialog(const AcCmColor& color, bool allowMeta, int layerColor, bool trueColors, CWnd* parent)
    : CDialog(IDD, parent),
      m_color(color.colorIndex()),
      m_allowMeta(allowMeta),
      m_layerColor(layerColor),
      m_trueColors(trueColors) {
  if (color.isByColor()) m_chosenTrue = color;
}

// Without a stored true colour, m_color is wrapped as an index colour, so 0 and 256 come back as
// index values.
AcCmColor CadColorDialog::trueColor() const {
  if (m_chosenTrue.isByColor()) return m_chosenTrue;
  AcCmColor c;
  c.setColorIndex((Adesk::UInt16)m_color);
  return c;
}

// The loop runs one past the end on an implied comma, so the last number closes like the others,
// and n counts the closed numbers. For example, "12, 34 ,56" gives 12, 34, 56. "1 2,3,4" fails
// because a digit follows a gap, "1,,2" fails on an empty field, and "1,2,3,4" fails once n
// reaches 3. Both ',' and '，' separate.
bool CadColorDialog::parseTrueColor(const CString& given, AcCmColor& out) {
  int parts[3] = {0, 0, 0};
  int n = 0, digits = 0;
  bool gap = false;  // blanks after a number's digits
  for (int i = 0; i <= given.GetLength(); ++i) {
    const wchar_t ch = i < given.GetLength() ? given[i] : L',';
    if (ch == L' ' || ch == L'\t') {
      // A blank sets gap only after digits of the current number, so blanks in front of a number
      // are allowed.
      gap = digits > 0;
      continue;
    }
    if (ch == L',' || ch == L'，') {
      if (digits == 0 || n >= 3) return false;
      ++n;
      digits = 0;
      gap = false;
      continue;
    }
    // The three-digit limit also rejects leading zeros such as "0255".
    if (!std::iswdigit(ch) || gap || digits >= 3 || n >= 3) return false;
    parts[n] = parts[n] * 10 + (ch - L'0');
    // Rejects at once when a value passes 255; for example, "256" fails on its third digit.
    if (parts[n] > 255) return false;
    ++digits;
  }
  if (n != 3) return false;
  out.setRGB((Adesk::UInt8)parts[0], (Adesk::UInt8)parts[1], (Adesk::UInt8)parts[2]);
  return true;
}

// Reverses parse for 256 and 0; every other value is printed in decimal without a range check.
CString CadColorDialog::textOf(int color) {
  if (color == 256) return L"随层";
  if (color == 0) return L"随块";
  CString text;
  text.Format(L"%d", color);
  return text;
}

// The Chinese names must match exactly, while the English names ignore case. Digits alone can name
// a meta colour too: " 000 " trims to "000" and gives 0, and "256" gives 256; both are kept only
// when allowMeta is set. Texts longer than three characters are rejected before the digit loop.
int CadColorDialog::parse(const CString& given, bool allowMeta) {
  CString text = given;
  text.Trim();
  int color = -1;
  if (text == L"随层" || text.CompareNoCase(L"BYLAYER") == 0) {
    color = 256;
  } else if (text == L"随块" || text.CompareNoCase(L"BYBLOCK") == 0) {
    color = 0;
  } else {
    if (text.IsEmpty() || text.GetLength() > 3) return -1;
    color = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
      if (!std::iswdigit(text[i])) return -1;
      color = color * 10 + (text[i] - L'0');
    }
  }
  if (color >= 1 && color <= 255) return color;
  return allowMeta && (color == 0 || color == 256) ? color : -1;
}

// The palette replaces its placeholder only after CDialog::OnInitDialog has created the controls.
// For 0 or 256 the palette frames no swatch, because it frames only 1 to 255.
BOOL CadColorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  m_palette.Replace(this, IDC_PALETTE);
  m_palette.choose(m_color);
  SetDlgItemText(IDC_INDEX, textOf(m_color));
  if (CWnd* w = GetDlgItem(IDC_BYLAYER)) w->EnableWindow(m_allowMeta);
  if (CWnd* w = GetDlgItem(IDC_BYBLOCK)) w->EnableWindow(m_allowMeta);
  if (m_trueColors) {
    for (UINT id : {IDC_TRUECOLOR, IDC_TRUECOLOR_LABEL})
      if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_SHOW);
    // The true-colour box is filled only when the dialog opened on a true colour.
    if (m_chosenTrue.isByColor()) {
      CString text;
      text.Format(L"%d,%d,%d", m_chosenTrue.red(), m_chosenTrue.green(), m_chosenTrue.blue());
      SetDlgItemText(IDC_TRUECOLOR, text);
    }
  }
  return TRUE;
}

BOOL CadColorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // A palette click writes the index into the box and clears the true-colour box, so OnOK takes
  // the index and not an earlier true colour. A double click then runs OnOK, which can still
  // reject the input.
  if (id == IDC_PALETTE && (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
    SetDlgItemText(IDC_INDEX, textOf(m_palette.chosen()));
    SetDlgItemText(IDC_TRUECOLOR, L"");
    if (code == BN_DOUBLECLICKED) OnOK();
    return TRUE;
  }
  if ((id == IDC_BYLAYER || id == IDC_BYBLOCK) && code == BN_CLICKED) {
    if (m_allowMeta) {
      const int color = id == IDC_BYLAYER ? 256 : 0;
      // For ByLayer the palette frames the layer's colour, and for ByBlock it frames nothing (0),
      // while the box shows the meta name.
      m_palette.choose(color == 256 ? m_layerColor : 0);
      SetDlgItemText(IDC_INDEX, textOf(color));
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CadColorDialog::OnOK() {
  CString text;
  // A non-empty true-colour box takes precedence over the index box; on a parse failure the dialog
  // stays open with focus on that box.
  if (m_trueColors) {
    GetDlgItemText(IDC_TRUECOLOR, text);
    text.Trim();
    if (!text.IsEmpty()) {
      AcCmColor chosen;
      if (!parseTrueColor(text, chosen)) {
        MessageBox(L"真彩色请输入三个 0 到 255 之间的数，用逗号分开（红,绿,蓝）。", L"选择颜色", MB_OK | MB_ICONWARNING);
        if (CWnd* edit = GetDlgItem(IDC_TRUECOLOR)) edit->SetFocus();
        return;
      }
      m_chosenTrue = chosen;
      m_color = chosen.colorIndex();
      CDialog::OnOK();
      return;
    }
  }
  GetDlgItemText(IDC_INDEX, text);
  const int color = parse(text, m_allowMeta);
  // On failure the dialog stays open and focus goes back to the index box.
  if (color < 0) {
    MessageBox(m_allowMeta ? L"请输入 1 到 255 之间的颜色号，或“随层”、“随块”。" : L"请输入 1 到 255 之间的颜色号。",
               L"选择颜色", MB_OK | MB_ICONWARNING);
    if (CWnd* edit = GetDlgItem(IDC_INDEX)) edit->SetFocus();
    return;
  }
  m_color = color;
  // Clearing m_chosenTrue makes trueColor() return the index colour from now on.
  m_chosenTrue = AcCmColor();
  CDialog::OnOK();
}

LRESULT CadColorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Prints the colour that stays, as red,green,blue when a true colour is stored and as
  // textOf(m_color) otherwise, then returns FALSE without passing the message to CDialog.
  if (message == ktn::ui::UnansweredMessage()) {
    // No one at the screen: the colour stays as it was.
    const AcCmColor kept = trueColor();
    CString shown = textOf(m_color);
    if (kept.isByColor()) shown.Format(L"%d,%d,%d", kept.red(), kept.green(), kept.blue());
    std::fprintf(stderr, "[选择颜色] 无人选择颜色，颜色 %s 不变\n", shown.ToUtf8().c_str());
    return FALSE;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}
