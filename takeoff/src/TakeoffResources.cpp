// The take-off module's resources: the templates of the assistant panel, the elevation panel, the
// component definition dialog, the component colour dialog, the quantity edit window, the matching
// settings dialogs and the component check window, and the panel's icons, each a 16 by 16 picture
// with an alpha channel drawn here.
#include "TakeoffResources.h"

#include <ui/CommCtrl.h>
#include <ui/Resources.h>

#include <win/Module.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "CfgColorDlg.h"
#include "CompDefineDlg.h"
#include "EditQuantityDlg.h"
#include "TakeoffResource.h"

namespace {

const DWORD kVisible = WS_VISIBLE;
const DWORD kTab = WS_VISIBLE | WS_TABSTOP;
const DWORD kIconButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
const DWORD kEditCombo = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWN | CBS_HASSTRINGS;
const DWORD kListCombo = WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST | CBS_HASSTRINGS;

ktn::ui::DialogTemplate PanelTemplate() {
  using Item = ktn::ui::DialogItemTemplate;
  std::vector<Item> items = {
      {L"Static", L"点:", -1, kVisible, 0, 7, 12, 14, 8},
      {L"Button", L"", IDC_BTN_LG, kIconButton, 0, 24, 7, 20, 18},
      {L"Button", L"", IDC_BTN_XG, kIconButton, 0, 46, 7, 20, 18},
      {L"Button", L"", IDC_BTN_SG, kIconButton, 0, 68, 7, 20, 18},
      {L"Button", L"", IDC_BTN_ST, kIconButton, 0, 90, 7, 20, 18},
      {L"Static", L"线:", -1, kVisible, 0, 7, 32, 14, 8},
      {L"Button", L"", IDC_BTN_LC, kIconButton, 0, 24, 27, 20, 18},
      {L"Button", L"", IDC_BTN_LS, kIconButton, 0, 46, 27, 20, 18},
      {L"Button", L"", IDC_BTN_XC, kIconButton, 0, 68, 27, 20, 18},
      {L"Button", L"", IDC_BTN_SC, kIconButton, 0, 90, 27, 20, 18},
      {L"Static", L"面:", -1, kVisible, 0, 7, 52, 14, 8},
      {L"Button", L"", IDC_BTN_LM, kIconButton, 0, 24, 47, 20, 18},
      {L"Button", L"", IDC_BTN_LR, kIconButton, 0, 46, 47, 20, 18},
      {L"Button", L"", IDC_BTN_XM, kIconButton, 0, 68, 47, 20, 18},
      {L"Button", L"", IDC_BTN_SM, kIconButton, 0, 90, 47, 20, 18},
      {L"Button", L"", IDC_BTN_CLEAR, kIconButton, 0, 124, 7, 20, 18},
      {L"Button", L"", IDC_BTN_DEFINE, kIconButton, 0, 146, 7, 20, 18},
      {L"Button", L"", IDC_BTN_CHECK, kIconButton, 0, 168, 7, 20, 18},
      {L"Static", L"图层:", -1, kVisible, 0, 124, 32, 24, 8},
      {L"Button", L"", IDC_BTN_LAYER_ON_ALL, kIconButton, 0, 116, 47, 19, 18},
      {L"Button", L"", IDC_BTN_LAYER_ISOLATE, kIconButton, 0, 136, 47, 19, 18},
      {L"Button", L"", IDC_BTN_LAYER_OFF, kIconButton, 0, 156, 47, 19, 18},
      {L"Button", L"", IDC_BTN_LAYER_SELECT, kIconButton, 0, 176, 47, 19, 18},
      {L"Static", L"公式", -1, kVisible, 0, 7, 72, 20, 8},
      {L"ComboBox", L"", IDC_CB_OPERATOR, kEditCombo, 0, 30, 70, 30, 70},
      {L"Edit", L"", IDC_ED_FORMULA, kTab | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN, 0, 7, 86, 188,
       34},
      {L"Static", L"=", -1, kVisible, 0, 7, 126, 8, 8},
      {L"Edit", L"", IDC_ED_RESULT, kTab | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY, 0, 17, 123, 178,
       14},
      {L"Static", L"倍数:", -1, kVisible, 0, 7, 146, 22, 8},
      {L"ComboBox", L"", IDC_CB_MULTIPLIER, kEditCombo, 0, 30, 144, 30, 110},
      {L"Static", L"单位:", -1, kVisible, 0, 72, 146, 22, 8},
      {L"Button", L"m", IDC_RB_METER, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 0, 96, 145, 24, 10},
      {L"Button", L"mm", IDC_RB_MILLIMETER, kTab | BS_AUTORADIOBUTTON, 0, 124, 145, 28, 10},
      {L"Static", L"精度:", -1, kVisible, 0, 7, 163, 22, 8},
      {L"ComboBox", L"", IDC_CB_PRECISION, kListCombo | WS_GROUP, 0, 30, 161, 50, 70},
      {L"Static", L"名称:", -1, kVisible, 0, 7, 180, 22, 8},
      {L"ComboBox", L"", IDC_CB_COMP_NAME, kEditCombo, 0, 30, 178, 165, 110},
      // Kept by the template, never shown.
      {L"Static", L"目录:", -1, 0, 0, 7, 198, 22, 8},
      {L"Edit", L"", IDC_ED_CATALOG, WS_BORDER | ES_AUTOHSCROLL, 0, 30, 196, 110, 12},
      {L"Button", L"", IDC_BTN_ADD_TO_TABLE, BS_PUSHBUTTON, 0, 144, 195, 16, 14},
      {L"Button", L"", IDC_BTN_CATALOG, BS_PUSHBUTTON, 0, 162, 195, 16, 14},
      {L"Button", L"", IDC_BTN_CATALOG_PIN, BS_PUSHBUTTON, 0, 180, 195, 16, 14},
  };
  return {IDD_PICKUP_QUANTITY,
          WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
          WS_EX_CONTEXTHELP,
          0,
          0,
          202,
          196,
          L"算量小助手",
          L"宋体",
          9,
          std::move(items)};
}

ktn::ui::DialogTemplate ElevationTemplate() {
  return {IDD_DEFINE_ELEV,
          WS_POPUP | WS_CAPTION,
          0,
          0,
          0,
          126,
          30,
          L"输入高度",
          L"宋体",
          9,
          {{L"Static", L"标高(mm):", -1, kVisible, 0, 7, 11, 40, 8},
           {L"ComboBox", L"", IDC_CB_ELEVATION, kEditCombo, 0, 50, 9, 68, 120}}};
}

// ---- icons

// A colour with its alpha; 0 is clear.
using Argb = uint32_t;
using Picture = Argb (*)(int x, int y);

const Argb kInk = 0xFF303030;
const Argb kBlue = 0xFF1E64C8;
const Argb kGreen = 0xFF1E9646;
const Argb kOrange = 0xFFE08C1E;
const Argb kRed = 0xFFD22828;
const Argb kPurple = 0xFF8C3CB4;
const Argb kPaper = 0xFFF0F0DC;

bool Disc(int x, int y, double cx, double cy, double r) { return std::hypot(x - cx, y - cy) <= r; }
bool Frame(int x, int y, int l, int t, int r, int b) {
  return x >= l && x <= r && y >= t && y <= b && (x == l || x == r || y == t || y == b);
}
bool Box(int x, int y, int l, int t, int r, int b) { return x >= l && x <= r && y >= t && y <= b; }
// A dashed frame: the selection window.
bool Dashed(int x, int y, int l, int t, int r, int b) { return Frame(x, y, l, t, r, b) && ((x + y) % 4 < 2); }
// A small magnifier in the lower right corner: the sample filter.
bool Lens(int x, int y) {
  const double d = std::hypot(x - 11.0, y - 11.0);
  return (d >= 2.2 && d <= 3.4) || (x >= 13 && x <= 15 && y >= 13 && y <= 15 && std::abs(x - y) <= 1);
}

Argb PointCount(int x, int y) {
  if (Disc(x, y, 4, 4, 2.2) || Disc(x, y, 11, 5, 2.2) || Disc(x, y, 7, 11, 2.2)) return kBlue;
  return 0;
}
Argb SelectBlocks(int x, int y) {
  if (Box(x, y, 4, 4, 11, 11)) return kBlue;
  if (Dashed(x, y, 1, 1, 14, 14)) return kInk;
  return 0;
}
Argb SampleBlocks(int x, int y) {
  if (Lens(x, y)) return kInk;
  if (Box(x, y, 1, 1, 6, 6) || Box(x, y, 8, 1, 13, 6) || Box(x, y, 1, 8, 6, 13)) return kBlue;
  return 0;
}
Argb SampleTexts(int x, int y) {
  if (Lens(x, y)) return kInk;
  // "A" twice.
  for (int ox : {0, 7}) {
    const int lx = x - ox;
    if (y >= 2 && y <= 9 && (lx == 3 - (9 - y) / 3 || lx == 3 + (9 - y) / 3 || (y == 6 && lx >= 1 && lx <= 5)))
      return kBlue;
  }
  return 0;
}
Argb HorizontalLine(int x, int y) {
  if (y >= 7 && y <= 8 && x >= 1 && x <= 14) return kGreen;
  if ((x <= 1 || x >= 14) && y >= 4 && y <= 11) return kInk;
  return 0;
}
Argb VerticalLine(int x, int y) {
  if (x >= 7 && x <= 8 && y >= 1 && y <= 14) return kGreen;
  if ((y <= 1 || y >= 14) && x >= 4 && x <= 11) return kInk;
  return 0;
}
Argb SelectCurves(int x, int y) {
  if (Dashed(x, y, 0, 0, 15, 15)) return kInk;
  if (std::abs(y - (12 - x / 2)) <= 0 && x >= 2 && x <= 13) return kGreen;
  if (Disc(x, y, 8, 8, 5.5) && !Disc(x, y, 8, 8, 4.5) && y < 8) return kGreen;
  return 0;
}
Argb SampleCurves(int x, int y) {
  if (Lens(x, y)) return kInk;
  if (std::abs(y - (10 - x / 2)) <= 0 && x >= 1 && x <= 11) return kGreen;
  if (Disc(x, y, 6, 6, 5) && !Disc(x, y, 6, 6, 4) && y < 5) return kGreen;
  return 0;
}
Argb PolygonArea(int x, int y) {
  // A pentagon-like outline filled.
  const bool inside = y >= 3 && y <= 13 && x >= 2 + (13 - y) / 4 && x <= 13 - (y < 7 ? (7 - y) : 0);
  if (inside) return (x == 2 + (13 - y) / 4 || y == 3 || y == 13) ? kInk : kOrange;
  return 0;
}
Argb RectangleArea(int x, int y) {
  if (Frame(x, y, 1, 3, 14, 12)) return kInk;
  if (Box(x, y, 2, 4, 13, 11)) return kOrange;
  return 0;
}
Argb InnerPointArea(int x, int y) {
  if (Frame(x, y, 1, 1, 14, 14)) return kInk;
  if (Disc(x, y, 7.5, 7.5, 1.6)) return kRed;
  if (Box(x, y, 2, 2, 13, 13)) return kOrange;
  return 0;
}
Argb SelectArea(int x, int y) {
  if (Dashed(x, y, 0, 0, 15, 15)) return kInk;
  if (Box(x, y, 3, 3, 12, 12)) return ((x - y) % 3 == 0) ? kInk : kOrange;
  return 0;
}
// Three stacked sheets with a mark of the command on top.
Argb Sheets(int x, int y) {
  for (int k = 0; k < 3; ++k) {
    const int t = 2 + k * 3;
    if (Frame(x, y, 1 + k, t, 10 + k, t + 6)) return kInk;
  }
  if (Box(x, y, 4, 9, 11, 13)) return kPaper;
  return 0;
}
Argb LayerOnAll(int x, int y) {
  if (Disc(x, y, 12, 4, 3)) return 0xFFF0C81E;
  return Sheets(x, y);
}
Argb LayerIsolate(int x, int y) {
  if (Box(x, y, 11, 1, 14, 4)) return kGreen;
  return Sheets(x, y);
}
Argb LayerOff(int x, int y) {
  if (x >= 10 && x <= 15 && y >= 0 && y <= 5 && (x - 10 == y || 15 - x == y)) return kRed;
  return Sheets(x, y);
}
Argb LayerSelect(int x, int y) {
  if (Lens(x, y)) return kPurple;
  return Sheets(x, y);
}
Argb Clear(int x, int y) {
  if (x >= 2 && x <= 13 && y >= 2 && y <= 13 && (std::abs(x - y) <= 1 || std::abs(x + y - 15) <= 1)) return kRed;
  return 0;
}
Argb Define(int x, int y) {
  if (Frame(x, y, 1, 1, 14, 14)) return kInk;
  if (y % 4 == 0 && y > 1 && y < 14 && x >= 3 && x <= 12) return kBlue;
  return 0;
}
Argb Check(int x, int y) {
  if (Box(x, y, 1, 1, 11, 14) && !Box(x, y, 2, 2, 10, 13)) return kInk;
  if ((y == x + 4 && x >= 4 && x <= 7) || (y == 18 - x && x >= 7 && x <= 14)) return kGreen;
  if ((y == x + 5 && x >= 4 && x <= 7) || (y == 19 - x && x >= 7 && x <= 14)) return kGreen;
  return 0;
}
Argb AddToTable(int x, int y) {
  if (Frame(x, y, 1, 1, 14, 14) || (y == 6 && x > 1) || (x == 6 && y > 1)) return kInk;
  return 0;
}
Argb Pinned(int x, int y) {
  if (Box(x, y, 5, 1, 10, 7) || (x >= 7 && x <= 8 && y >= 7 && y <= 14)) return kInk;
  return 0;
}
Argb Unpinned(int x, int y) {
  if (Box(x, y, 1, 5, 7, 10) || (y >= 7 && y <= 8 && x >= 7 && x <= 14)) return kInk;
  return 0;
}

void Put16(std::vector<unsigned char>& v, uint16_t x) {
  v.push_back(static_cast<unsigned char>(x));
  v.push_back(static_cast<unsigned char>(x >> 8));
}
void Put32(std::vector<unsigned char>& v, uint32_t x) {
  for (int i = 0; i < 4; ++i) v.push_back(static_cast<unsigned char>(x >> (8 * i)));
}

// An .ico file of one 16 by 16 image with 32 bits a pixel (alpha included) and its mask.
std::vector<unsigned char> MakeIcon(Picture picture) {
  const int n = 16, maskStride = 4;
  std::vector<unsigned char> dib;
  Put32(dib, 40);
  Put32(dib, n);
  Put32(dib, n * 2);
  Put16(dib, 1);
  Put16(dib, 32);
  Put32(dib, 0);
  Put32(dib, static_cast<uint32_t>(n * n * 4 + n * maskStride));
  for (int i = 0; i < 4; ++i) Put32(dib, 0);
  std::vector<unsigned char> mask(static_cast<size_t>(n * maskStride), 0);
  for (int row = 0; row < n; ++row) {
    const int y = n - 1 - row;  // bottom-up
    for (int x = 0; x < n; ++x) {
      const Argb c = picture(x, y);
      Put32(dib, c);
      if (!c) mask[static_cast<size_t>(row * maskStride + x / 8)] |= static_cast<unsigned char>(0x80 >> (x % 8));
    }
  }
  dib.insert(dib.end(), mask.begin(), mask.end());
  std::vector<unsigned char> ico;
  Put16(ico, 0);
  Put16(ico, 1);
  Put16(ico, 1);
  ico.push_back(n);
  ico.push_back(n);
  ico.push_back(0);
  ico.push_back(0);
  Put16(ico, 1);
  Put16(ico, 32);
  Put32(ico, static_cast<uint32_t>(dib.size()));
  Put32(ico, 22);
  ico.insert(ico.end(), dib.begin(), dib.end());
  return ico;
}

struct IconDef {
  UINT id;
  Picture picture;
};

const IconDef kIcons[] = {
    {IDI_POINT_COUNT, &PointCount},
    {IDI_SELECT_BLOCKS, &SelectBlocks},
    {IDI_SAMPLE_BLOCKS, &SampleBlocks},
    {IDI_SAMPLE_TEXTS, &SampleTexts},
    {IDI_HORIZONTAL_LINE, &HorizontalLine},
    {IDI_VERTICAL_LINE, &VerticalLine},
    {IDI_SELECT_CURVES, &SelectCurves},
    {IDI_SAMPLE_CURVES, &SampleCurves},
    {IDI_POLYGON_AREA, &PolygonArea},
    {IDI_RECTANGLE_AREA, &RectangleArea},
    {IDI_INNER_POINT_AREA, &InnerPointArea},
    {IDI_SELECT_AREA, &SelectArea},
    {IDI_LAYER_ON_ALL, &LayerOnAll},
    {IDI_LAYER_ISOLATE, &LayerIsolate},
    {IDI_LAYER_OFF, &LayerOff},
    {IDI_LAYER_SELECT, &LayerSelect},
    {IDI_CLEAR, &Clear},
    {IDI_DEFINE, &Define},
    {IDI_CHECK, &Check},
    {IDI_ADD_TO_TABLE, &AddToTable},
    {IDI_CATALOG_PINNED, &Pinned},
    {IDI_CATALOG_HIDDEN, &Unpinned},
};

// Made once and kept for the life of the process: the window system may hold what it decoded
// after the library has been let go. The table comes first, so that the window system's pointer
// to it holds the icons' bytes too.
struct Kept {
  ktn::ui::ModuleResources table;
  std::vector<std::vector<unsigned char>> icons;
};

const ktn::ui::ModuleResources& Table() {
  static Kept* kept = [] {
    auto* k = new Kept;
    k->table.dialogs = {PanelTemplate(), ElevationTemplate(), CCompDefineDlg::Template(), CCfgColorDlg::Template(),
                        CEditQuantityDlg::Template()};
    TakeoffResources::AddCheckWindowDialogs(k->table.dialogs);
    k->icons.reserve(std::size(kIcons));
    for (const IconDef& def : kIcons) {
      k->icons.push_back(MakeIcon(def.picture));
      k->table.icons.push_back({def.id, k->icons.back().data(), k->icons.back().size()});
    }
    return k;
  }();
  return kept->table;
}

// Registered while the library is loaded; the table itself is kept for the life of the process.
struct Registration {
  Registration() { ktn::ui::RegisterModuleResources(TakeoffResources::Handle(), &Table()); }
  ~Registration() { ktn::ui::UnregisterModuleResources(TakeoffResources::Handle()); }
} g_registration;

}  // namespace

namespace TakeoffResources {

HINSTANCE Handle() {
  static HINSTANCE h = ktn::ModuleOfAddress(reinterpret_cast<const void*>(&Handle));
  return h;
}

HINSTANCE Module() { return Handle(); }

void Register() {}

}  // namespace TakeoffResources
