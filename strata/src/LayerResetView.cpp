/*
 * Implements the page view, one object for the module that keeps the three colours between
 * openings of the dialog. Each new window reloads the page, so the three layer names are read back
 * from the page when it finishes loading. The swatches are then painted from the kept colours. The
 * page's buttons reach the view through the dispatch map, which leads to a layer picked from an
 * entity or a colour chosen in the host's colour dialog. Each result is written both to the field
 * and back into the page.
 */
#include "LayerResetView.h"

#include "AcUiUtils.h"
#include "LayerUtils.h"
#include "MoxResizeDialog.h"
#include "StrataResource.h"
#include "cad/AcEd.h"

// Index colours 4, 3 and 8 for text, dimensions and hatches, set once, because the object lasts as
// long as the module.
CLayerResetView::CLayerResetView() : CMoxHtmlView(0) {
  m_textColor.setColorIndex(4);
  m_dimColor.setColorIndex(3);
  m_hatchColor.setColorIndex(8);
}

CLayerResetView::~CLayerResetView() {
  // The module goes with a window still open (the host unloads it): the window goes first.
  if (GetSafeHwnd()) DestroyWindow();
}

CLayerResetView& CLayerResetView::Get() {
  // Built on the first call and destroyed when the module unloads, which is why the destructor may
  // still find a window.
  static CLayerResetView view;
  return view;
}

CString CLayerResetView::SwatchText(const AcCmColor& color) {
  CString text;
  if (color.isByColor()) {
    // A true colour with red 255, green 128 and blue 0 gives "FF8000".
    text.Format(L"%02X%02X%02X", color.red(), color.green(), color.blue());
    return text;
  }
  // The palette's value has red in its lowest byte.
  const Adesk::UInt32 rgb = acedGetRGB(color.colorIndex());
  // Unpacking 0x0080FF, red is 0xFF, green 0x80 and blue 0x00, giving "FF8000".
  text.Format(L"%02X%02X%02X", rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
  return text;
}

const AFX_DISPMAP* CLayerResetView::GetDispatchMap() const {
  // Chained to the base's map; each name must match the method the page calls through
  // window.external.
  static const AFX_DISPMAP map{
      CMoxHtmlView::GetDispatchMap(),
      {DispMethod(L"OnBnClickedSelectTextLayer", &CLayerResetView::OnBnClickedSelectTextLayer),
       DispMethod(L"OnBnClickedSelectDimLayer", &CLayerResetView::OnBnClickedSelectDimLayer),
       DispMethod(L"OnBnClickedSelectHatchLayer", &CLayerResetView::OnBnClickedSelectHatchLayer),
       DispMethod(L"OnBnClickedTextColour", &CLayerResetView::OnBnClickedTextColour),
       DispMethod(L"OnBnClickedDimColour", &CLayerResetView::OnBnClickedDimColour),
       DispMethod(L"OnBnClickedHatchColour", &CLayerResetView::OnBnClickedHatchColour)}};
  return &map;
}

void CLayerResetView::OnInitialUpdate() {
  CMoxHtmlView::OnInitialUpdate();
  SetContextMenuMode(MenuNone);
  // The page is loaded only after the base's initial update, with the context menu turned off.
  LoadFromResource(IDR_LAYER_RESET_PAGE);
}

void CLayerResetView::OnDocumentComplete(LPCWSTR url) {
  CMoxHtmlView::OnDocumentComplete(url);
  // The names come from the freshly loaded page, so each opening starts from the page's defaults,
  // while the colours keep their last choice.
  GetElementValue(L"TextLayer", m_strTextLayer);
  GetElementValue(L"DimLayer", m_strDimLayer);
  GetElementValue(L"HatchLayer", m_strHatchLayer);
  CallJScript(L"ChangeTextColor", SwatchText(m_textColor));
  CallJScript(L"ChangeDimColor", SwatchText(m_dimColor));
  CallJScript(L"ChangeHatchColor", SwatchText(m_hatchColor));
}

void CLayerResetView::PickLayer(CString& name, LPCTSTR element) {
  AcDbObjectId entity;
  bool picked = false;
  if (auto* dialog = dynamic_cast<CMoxResizeDialog*>(GetParent())) {
    // The pick runs while aside lives, and its scope ends before the layer is read.
    CMoxResizeDialog::CEditorCommandScope aside(dialog);
    picked = AcUiUtils::UserSelectSingleEntity(L"\n选择目标层", entity);
  } else {
    picked = AcUiUtils::UserSelectSingleEntity(L"\n选择目标层", entity);
  }
  if (!picked) return;
  const CString layer = LayerUtils::GetLayerName(LayerUtils::GetEntityLayerId(entity));
  // An empty name means the entity or its layer would not open; the field and the page keep their
  // old name.
  if (layer.IsEmpty()) return;
  name = layer;
  PutElementValue(element, name);
}

void CLayerResetView::ChooseColor(AcCmColor& color, LPCTSTR function) {
  AcCmColor chosen = color;
  // The dialog starts from the current colour and offers the index, true-colour and colour-book
  // tabs; on cancel, the colour and swatch stay unchanged.
  if (!acedSetColorDialogTrueColor(chosen, false, chosen, kACITab | kTrueColorTab | kColorBookTab)) return;
  color = chosen;
  CallJScript(function, SwatchText(color));
}

void CLayerResetView::OnBnClickedSelectTextLayer() { PickLayer(m_strTextLayer, L"TextLayer"); }
void CLayerResetView::OnBnClickedSelectDimLayer() { PickLayer(m_strDimLayer, L"DimLayer"); }
void CLayerResetView::OnBnClickedSelectHatchLayer() { PickLayer(m_strHatchLayer, L"HatchLayer"); }
void CLayerResetView::OnBnClickedTextColour() { ChooseColor(m_textColor, L"ChangeTextColor"); }
void CLayerResetView::OnBnClickedDimColour() { ChooseColor(m_dimColor, L"ChangeDimColor"); }
void CLayerResetView::OnBnClickedHatchColour() { ChooseColor(m_hatchColor, L"ChangeHatchColor"); }
