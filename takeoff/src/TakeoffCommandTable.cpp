#include "TakeoffCommandTable.h"

#include "TakeoffCommands.h"
#include "TakeoffResource.h"
#include "TakeoffResources.h"

namespace {

// Transparent.
const int kCmd = ACRX_CMD::kTRANSPARENT;
// Pick-first set used and redraw (the selection commands change the drawing, so they never run
// inside another command).
const int kPickCmd = ACRX_CMD::kUSEPICKSET | ACRX_CMD::kREDRAW;
// Commands that draw what they measure: never run inside another command.
const int kDrawingCmd = ACRX_CMD::kMODAL;

CCommandDescriptor Command(LPCTSTR name, int flags, AcRxFunctionPtr handler, LPCTSTR tip = L"", UINT icon = 0) {
  CCommandDescriptor command;
  command.globalName = name;
  command.flags = flags;
  command.handler = handler;
  command.tip = tip;
  command.icon = icon;
  return command;
}

// A command of the layer tools: registered there; the panel only sends it.
CCommandDescriptor LayerCommand(LPCTSTR name, LPCTSTR tip, UINT icon, bool selectsFirst) {
  CCommandDescriptor command = Command(name, ACRX_CMD::kMODAL, nullptr, tip, icon);
  command.selectsFirst = selectsFirst;
  return command;
}

CCommandTable Build() {
  using namespace TakeoffCommands;
  const CCommandDescriptor rows[] = {
      Command(L"Takeoff", kCmd, &Takeoff),
      Command(L"KTN_SL", kCmd, &ShowPanel),
      Command(L"KTN_LG", kDrawingCmd, &CountByPoints, L"量取个数。", IDI_POINT_COUNT),
      Command(L"KTN_LC", kDrawingCmd, &LengthByPoints, L"量取水平线长度。", IDI_HORIZONTAL_LINE),
      Command(L"KTN_LS", kDrawingCmd, &VerticalLinesByPoints, L"量取竖线长度。", IDI_VERTICAL_LINE),
      Command(L"KTN_LM", kDrawingCmd, &AreaByPolygon, L"量取任意多边形面积。", IDI_POLYGON_AREA),
      Command(L"KTN_LR", kDrawingCmd, &AreaByRectangle, L"量取矩形面积。", IDI_RECTANGLE_AREA),
      Command(L"KTN_XG", kPickCmd, &CountSelectedBlocks, L"选择图块，拾取个数。", IDI_SELECT_BLOCKS),
      Command(L"KTN_XC", kPickCmd, &LengthOfSelection, L"选择直线、圆弧、多段线等，拾取长度。", IDI_SELECT_CURVES),
      Command(L"KTN_XM", kPickCmd, &AreaByInnerPoints, L"拾取封闭区域内部点，计算面积。", IDI_INNER_POINT_AREA),
      Command(L"KTN_SG", kPickCmd, &CountBlocksLikeSample, L"筛选图块，统计个数。", IDI_SAMPLE_BLOCKS),
      Command(L"KTN_ST", kPickCmd, &CountTextsLikeSample, L"筛选内容相同的文字，统计个数。", IDI_SAMPLE_TEXTS),
      Command(L"KTN_SC", kPickCmd, &LengthLikeSample, L"筛选直线、圆弧、多段线等，统计长度。", IDI_SAMPLE_CURVES),
      Command(L"KTN_SM", kPickCmd, &AreaOfSelection, L"选择图案填充或组成封闭区域的对象，计算面积。", IDI_SELECT_AREA),
      Command(L"KTN_GJYS", kCmd, &ColourCompLayers),
      Command(L"KTN_SYZ", kCmd, &PreviousGroup),
      Command(L"KTN_XYZ", kCmd, &NextGroup),
      Command(L"KTN_GJDY", kCmd, &DefineComponents, L"定义构件属性。", IDI_DEFINE),
      Command(L"KTN_SXFS", kCmd, &SwitchTooltip),
      Command(L"KTN_GJHC", kCmd, &CheckComponents, L"核查图面上的所有构件，并可将构件工程量导出到Excel。", IDI_CHECK),
      LayerCommand(L"KTN_QKTC", L"打开所有图层。", IDI_LAYER_ON_ALL, false),
      LayerCommand(L"KTN_GLTC", L"选择对象，关闭所有未选择对象所在图层。", IDI_LAYER_ISOLATE, true),
      LayerCommand(L"KTN_GBTC", L"选择对象，关闭所在图层。", IDI_LAYER_OFF, true),
      LayerCommand(L"KTN_TCTY", L"选择对象，选中所在图层上的所有对象。", IDI_LAYER_SELECT, true),
  };
  CCommandTable table(TakeoffResources::Handle());
  // A refused row is left out (the tests of the commands and of the panel miss it).
  for (const CCommandDescriptor& row : rows) table.Add(row);
  return table;
}

}  // namespace

namespace TakeoffCommandTable {

const CCommandTable& Get() {
  static const CCommandTable table = Build();
  return table;
}

}  // namespace TakeoffCommandTable
