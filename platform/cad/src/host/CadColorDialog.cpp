/*
 * Runs a modal colour picker built from an in-memory dialog template, and backs acedSetColorDialog
 * with it. The template is registered under the module holding this code for as long as that
 * module is loaded. The palette, the index edit box and the two meta buttons all write the edit
 * text, and OnOK parses that text back into m_color. Colour 256 reads as by-layer, 0 as by-block,
 * and 1 to 255 are plain indexes.
 */
#include "host/CadColorDialog.h"

#include "cad/AcEd.h"

#include <ui/Modal.h>
#include <ui/Resources.h>

#include <win/Module.h>

#include <cstdio>
#include <cwctype>

namespace {

// Looked up once from this function's own address, so the template is keyed to the library that
// holds the dialog code.
HINSTANCE HostModule() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&HostModule));
  return h;
}

const ktn::ui::ModuleResources& Table() {
  static const ktn::ui::ModuleResources table{
      {{CadColorDialog::IDD,
        DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU,
        0,
        0,
        0,
        222,
        160,
        L"选择颜色",
        L"宋体",
        9,
        {{L"Static", L"", CadColorDialog::IDC_PALETTE, WS_VISIBLE, 0, 7, 7, 208, 104},
         {L"Static", L"颜色:", -1, WS_VISIBLE, 0, 7, 119, 26, 8},
         {L"Edit", L"", CadColorDialog::IDC_INDEX, WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 0, 35, 117, 60,
          13},
         {L"Button", L"随层", CadColorDialog::IDC_BYLAYER, WS_VISIBLE | WS_TABSTOP, 0, 120, 116, 45, 14},
         {L"Button", L"随块", CadColorDialog::IDC_BYBLOCK, WS_VISIBLE | WS_TABSTOP, 0, 170, 116, 45, 14},
         {L"Button", L"确定", IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 110, 139, 50, 14},
         {L"Button", L"取消", IDCANCEL, WS_VISIBLE | WS_TABSTOP, 0, 165, 139, 50, 14}}}},
      {},
      {},
      {},
      {}};
  return table;
}

// A static object: it registers the template when the module's statics are built and withdraws it
// when they are destroyed.
struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(HostModule(), &Table()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(HostModule()); }
} g_registration;

}  // namespace

CadColorDialog::CadColorDialog(int color, bool allowMeta, int layerColor, CWnd* parent)
    : CDialog(IDD, parent), m_color(color), m_allowMeta(allowMeta), m_layerColor(layerColor) {}

CString CadColorDialog::textOf(int color) {
  if (color == 256) return L"随层";
  if (color == 0) return L"随块";
  CString text;
  text.Format(L"%d", color);
  return text;
}

// Returns the colour or -1. Blanks are trimmed first. The meta words match, and the English ones
// match in any case. Anything else must be one to three digits. For example, " 7 " gives 7, "300"
// gives -1 because it is out of range, and "0" or "BYBLOCK" give 0 only when allowMeta is set.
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

BOOL CadColorDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  // The placeholder at IDC_PALETTE exists only after CDialog::OnInitDialog has created the child
  // controls.
  m_palette.Replace(this, IDC_PALETTE);
  m_palette.choose(m_color);
  SetDlgItemText(IDC_INDEX, textOf(m_color));
  if (CWnd* w = GetDlgItem(IDC_BYLAYER)) w->EnableWindow(m_allowMeta);
  if (CWnd* w = GetDlgItem(IDC_BYBLOCK)) w->EnableWindow(m_allowMeta);
  return TRUE;
}

BOOL CadColorDialog::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam), code = HIWORD(wParam);
  // A double click fills the edit box and then accepts, so its value goes through the same parse
  // as typed text.
  if (id == IDC_PALETTE && (code == BN_CLICKED || code == BN_DOUBLECLICKED)) {
    SetDlgItemText(IDC_INDEX, textOf(m_palette.chosen()));
    if (code == BN_DOUBLECLICKED) OnOK();
    return TRUE;
  }
  if ((id == IDC_BYLAYER || id == IDC_BYBLOCK) && code == BN_CLICKED) {
    if (m_allowMeta) {
      const int color = id == IDC_BYLAYER ? 256 : 0;
      // By-layer shows the current layer's colour in the palette while the edit box holds the
      // by-layer text. By-block shows 0.
      m_palette.choose(color == 256 ? m_layerColor : 0);
      SetDlgItemText(IDC_INDEX, textOf(color));
    }
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

void CadColorDialog::OnOK() {
  CString text;
  GetDlgItemText(IDC_INDEX, text);
  const int color = parse(text, m_allowMeta);
  // Bad text keeps the dialog open, and m_color changes only on a successful parse.
  if (color < 0) {
    MessageBox(m_allowMeta ? L"请输入 1 到 255 之间的颜色号，或“随层”、“随块”。" : L"请输入 1 到 255 之间的颜色号。",
               L"选择颜色", MB_OK | MB_ICONWARNING);
    if (CWnd* edit = GetDlgItem(IDC_INDEX)) edit->SetFocus();
    return;
  }
  m_color = color;
  CDialog::OnOK();
}

LRESULT CadColorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == ktn::ui::UnansweredMessage()) {
    // No one at the screen: the colour stays as it was.
    std::fprintf(stderr, "[选择颜色] 无人选择颜色，颜色 %s 不变\n", textOf(m_color).ToUtf8().c_str());
    return FALSE;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

// nColor is written only when the dialog ends with IDOK. Any other ending returns false and leaves
// nColor as it was.
Adesk::Boolean acedSetColorDialog(int& nColor, Adesk::Boolean bAllowMetaColor, int nCurLayerColor) {
  CadColorDialog dialog(nColor, bAllowMetaColor, nCurLayerColor, CWnd::FromHandle(adsw_acadMainWnd()));
  if (dialog.DoModal() != IDOK) return false;
  nColor = dialog.color();
  return true;
}
