// Component layer colours (KTN_GJYS) and the component definition dialog (KTN_GJDY).
#include "TakeoffCommands.h"

#include "AcDbUtils.h"
#include "AcUiUtils.h"
#include "AutoLockDocument.h"
#include "CompDefineDlg.h"
#include "CompInfoData.h"
#include "LayerManager.h"
#include "TakeoffApp.h"
#include "TakeoffPanel.h"
#include "cad/AcApDocManager.h"
#include "cad/AcEd.h"

namespace {

// Gives every component layer of the working drawing its component's colour, type by type
// (point, line, area) and by name within a type. A layer that cannot be made or coloured is
// reported and the others still get theirs; a colour outside 1 to 255 (by block, by layer)
// leaves the layer's colour as it is.
void ColourLayersOfComponents() {
  const CCompInfoData& data = CCompInfoData::GetSingleton();
  for (KTN::CompType eType : {KTN::CompTypePoint, KTN::CompTypeLine, KTN::CompTypeArea}) {
    CCompTypeNode node;
    if (!data.GetCompTypeNode(eType, node)) continue;
    std::vector<COneCompNode> entries;
    node.GetNodes(entries, true);
    for (const COneCompNode& entry : entries) {
      const CString layer = node.CalcLayerName(entry.GetName());
      const int color = static_cast<int>(entry.GetLayerColor());
      CLayerManager manager(layer, true);
      bool ok = manager.IsExist();
      if (ok && color >= 1 && color <= 255) ok = manager.SetColorIndex(color);
      if (!ok) acutPrintf(L"\n图层“%s”无法设置颜色。", layer.GetString());
    }
  }
}

}  // namespace

namespace TakeoffCommands {

void ColourCompLayers() {
  AutoLockDocument lock;
  ColourLayersOfComponents();
  AcDbUtils::FlushAcadGraphicsQueue();
}

void DefineComponents() {
  auto* module = static_cast<HINSTANCE>(CTakeoffApp::Instance().m_hdllInstance);
  acDocManager->pushResourceHandle(module);
  CCompDefineDlg dlg(CWnd::FromHandle(adsw_acadMainWnd()));
  if (dlg.DoModal() == IDOK) {
    if (TakeoffPanel::Exists()) TakeoffPanel::Get()->RefillCompNames();
    // The layers follow the colours after every OK, with or without the panel.
    AcUiUtils::RunCommand(L"KTN_GJYS");
  }
  acDocManager->popResourceHandle();
}

}  // namespace TakeoffCommands
