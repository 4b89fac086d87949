// The one-key layering page's view: the three layer names read from the page, the three colours
// kept while the module stays loaded, the page's buttons answered (a layer picked from an entity,
// a colour chosen in the host's colour dialog). One object for the module; each opening of the
// dialog makes a new window for it and the window goes with the dialog, the object stays.
#pragma once

#include <win/Platform.h>

#include "MoxHtmlView.h"
#include "cad/AcCmColor.h"

class AFX_EXT_CLASS CLayerResetView : public CMoxHtmlView {
 public:
  CLayerResetView();
  ~CLayerResetView() override;

  // The module's view.
  static CLayerResetView& Get();

  // The swatch text of a colour: six upper-case hexadecimal digits RRGGBB of the true colour, or
  // of the host palette's colour of the index.
  static CString SwatchText(const AcCmColor& color);

  const CString& GetTextLayer() const { return m_strTextLayer; }
  const CString& GetDimLayer() const { return m_strDimLayer; }
  const CString& GetHatchLayer() const { return m_strHatchLayer; }
  const AcCmColor& GetTextColor() const { return m_textColor; }
  const AcCmColor& GetDimColor() const { return m_dimColor; }
  const AcCmColor& GetHatchColor() const { return m_hatchColor; }

  // The page's external methods.
  void OnBnClickedSelectTextLayer();
  void OnBnClickedSelectDimLayer();
  void OnBnClickedSelectHatchLayer();
  void OnBnClickedTextColour();
  void OnBnClickedDimColour();
  void OnBnClickedHatchColour();

  const AFX_DISPMAP* GetDispatchMap() const override;
  void OnInitialUpdate() override;
  void OnDocumentComplete(LPCWSTR url) override;

 private:
  void PickLayer(CString& name, LPCTSTR element);
  void ChooseColor(AcCmColor& color, LPCTSTR function);

  CString m_strTextLayer, m_strDimLayer, m_strHatchLayer;
  AcCmColor m_textColor, m_dimColor, m_hatchColor;
};
