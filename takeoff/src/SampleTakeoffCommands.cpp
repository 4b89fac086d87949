// Take-off by sample: blocks or groups of exploded entities like a sample counted (KTN_SG), texts
// equal to a sample text counted (KTN_ST), curves like a sample totalled (KTN_SC). The matching
// rules come from the quantity settings; the option "设置(S)" edits them before the selection.
#include "TakeoffCommands.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <tuple>
#include <vector>

#include "AcDbUtils.h"
#include "AutoResbuf.h"
#include "CCombineExplodedBlock.h"
#include "MoxSSGet.h"
#include "QuantitySettingManager.h"
#include "SampleSettingsEditor.h"
#include "SelectionTakeoffSupport.h"
#include "SharedkitUtils.h"
#include "TakeoffPanel.h"
#include "TakeoffResult.h"
#include "TakeoffSelection.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcGeMatrix3d.h"
#include "cad/AcEd.h"

using namespace SelectionTakeoff;

namespace {

const wchar_t kCurveTypes[] = L"ARC,LINE,LWPOLYLINE,POLYLINE";

// The sample command's settings, read once when the command starts.
struct Settings {
  CQuantitySettingManager manager;
  Settings() { manager.Init(SharedkitUtils::GetProductRegFileName()); }
  bool PointLayers() { return manager.GetPointCombineInfo().GetCaseLayer() == 1; }
  bool LineLayers() { return manager.GetLineFilterInfo().GetCaseLayer() == 1; }
};

// Asks for the entities to search until there is a selection. The option "S" opens the settings
// dialog of the kind and, on OK, reads the settings again before asking again; any other answer
// ends the command. The filter is built from the settings in force at each question.
template <class MakeFilter>
bool AskSelection(LPCTSTR prompt, SampleSettingsEditor::Kind kind, Settings& settings, MakeFilter makeFilter,
                  AcDbObjectIdArray& ids) {
  while (true) {
    AutoResbuf filter(makeFilter());
    CMoxSSGet set;
    const int r = set.UserSelect(prompt, L"(A)添加对象/<按下shift移除对象>", L"S _ S", filter);
    if (r == RTNORM) {
      set.AsArray(ids);
      return !ids.isEmpty();
    }
    if (r != RTKWORD) return false;
    ACHAR keyword[133] = L"";
    if (acedGetInput(keyword) != RTNORM || CString(keyword).CompareNoCase(L"S") != 0) return false;
    if (SampleSettingsEditor::Run(kind)) settings.manager.Init(SharedkitUtils::GetProductRegFileName());
  }
}

// The centre of the union of the entities' extents.
bool CentreOf(const AcDbObjectIdArray& ids, AcGePoint3d& centre) {
  AcDbExtents all;
  bool any = false;
  for (const AcDbObjectId& id : ids) {
    AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
    AcDbExtents ext;
    if (ent.openStatus() != Acad::eOk || ent->getGeomExtents(ext) != Acad::eOk) continue;
    all.addExt(ext);
    any = true;
  }
  if (!any) return false;
  centre = all.minPoint() + (all.maxPoint() - all.minPoint()) / 2;
  return true;
}

// The block definition of the results moved to layer "0" and coloured by block, nested
// references included.
void NeutraliseBlock(const AcDbObjectIdArray& results) {
  if (results.isEmpty()) return;
  AcDbObjectId recordId;
  {
    AcDbObjectPointer<AcDbBlockReference> ref(results.first(), AcDb::kForRead);
    if (ref.openStatus() != Acad::eOk) return;
    recordId = ref->blockTableRecord();
  }
  AcDbUtils::SetBlkTblRcdLayer(recordId, L"0", 1, true);
  AcDbUtils::SetBlkTblRcdColorIndex(recordId, 0, 1);
}

// Of references that are exact copies of one before them (the same block at the same place under
// the same transform), only the first stays; the others go to dropped. References merely near
// each other all stay: the duplicate search of the count reports and marks them.
AcDbObjectIdArray DropExactCopies(const AcDbObjectIdArray& refs, AcDbObjectIdArray& dropped) {
  // The references by their insertion points' bits (-0 counted as 0), so that those at one place
  // come together; most places hold one reference, and only the references sharing one have
  // their transforms compared.
  struct At {
    uint64_t x, y, z;
    int index;
    bool operator<(const At& o) const { return std::tie(x, y, z, index) < std::tie(o.x, o.y, o.z, o.index); }
    bool samePlace(const At& o) const { return x == o.x && y == o.y && z == o.z; }
  };
  auto bits = [](double v) { return std::bit_cast<uint64_t>(v == 0 ? 0.0 : v); };
  std::vector<At> placed;
  placed.reserve(static_cast<size_t>(refs.length()));
  for (int i = 0; i < refs.length(); ++i) {
    AcDbObjectPointer<AcDbBlockReference> ref(refs[i], AcDb::kForRead);
    if (ref.openStatus() != Acad::eOk) continue;
    const AcGePoint3d at = ref->position();
    placed.push_back({bits(at.x), bits(at.y), bits(at.z), i});
  }
  std::sort(placed.begin(), placed.end());
  std::vector<bool> copy(static_cast<size_t>(refs.length()), false);
  struct Kept {
    AcDbObjectId block;
    AcGeMatrix3d transform;
  };
  std::vector<Kept> here;
  for (size_t first = 0, end = 0; first < placed.size(); first = end) {
    end = first + 1;
    while (end < placed.size() && placed[end].samePlace(placed[first])) ++end;
    if (end - first == 1) continue;
    // The references at this place in their order: each is a copy of one kept before it here.
    here.clear();
    for (size_t k = first; k < end; ++k) {
      AcDbObjectPointer<AcDbBlockReference> ref(refs[placed[k].index], AcDb::kForRead);
      if (ref.openStatus() != Acad::eOk) continue;
      const Kept mine{ref->blockTableRecord(), ref->blockTransform()};
      const bool same = std::any_of(here.begin(), here.end(), [&](const Kept& k) {
        return k.block == mine.block && k.transform.isEqualTo(mine.transform);
      });
      if (same)
        copy[static_cast<size_t>(placed[k].index)] = true;
      else
        here.push_back(mine);
    }
  }
  AcDbObjectIdArray kept;
  for (int i = 0; i < refs.length(); ++i) (copy[static_cast<size_t>(i)] ? dropped : kept).append(refs[i]);
  return kept;
}

}  // namespace

namespace TakeoffCommands {

void CountBlocksLikeSample() {
  CommandFrame frame(KTN::CompTypePoint, true);
  if (!frame.NameUsable()) return;
  Settings settings;
  AcDbObjectIdArray sample;
  if (!TakeoffSelection::Entities(L"\n选择样本:", sample)) return;
  const CString layer = CheckedCompLayer(KTN::CompTypePoint);
  if (layer.IsEmpty()) return;
  AcGePoint3d centre;
  CentreOf(sample, centre);
  CString dxfNames, layers;
  DxfNamesAndLayers(sample, dxfNames, layers);
  SampleHighlight shown(sample);
  AcDbObjectIdArray selected;
  if (!AskSelection(
          L"\n选择要筛选的对象或 [设置(S)] <退出>:", SampleSettingsEditor::kPointCombine, settings,
          [&] { return BuildFilter(dxfNames, settings.PointLayers() ? layers : CString()); }, selected))
    return;
  CCombineExplodedBlock combiner;
  combiner.SetOriginArray(sample);
  combiner.SetCombineInfo(settings.manager.GetPointCombineInfo());
  combiner.SetInsertPt(centre);
  combiner.SetBlkTblRcdName(L"*U");
  combiner.SetDestArray(selected);
  // Stacked and near references are all counted, and marked by the count's duplicate search.
  combiner.SetKeepOverlapping(true);
  AcDbObjectIdArray found;
  const bool sampleIsReference = combiner.OriginIdArrayIsBlkRef();
  if (sampleIsReference)
    combiner.CalcMatchedIdArray(found);
  else
    combiner.TransformToBlock(found);
  AcDbObjectIdArray copies;
  AcDbObjectIdArray results = DropExactCopies(found, copies);
  if (!copies.isEmpty()) {
    // A reference made for a group that another group made exactly again stands for nothing.
    if (!sampleIsReference) AcDbUtils::Erase(copies);
    acutPrintf(L"\n有 %d 个图块与另一个图块完全重合(同一图块、同一位置、同一变换),未计数.", copies.length());
  }
  NeutraliseBlock(results);
  int leftOut = 0;
  AcDbObjectIdArray counted = MoveToLayer(results, layer, leftOut);
  ReportLeftOut(leftOut);
  if (!counted.isEmpty()) RecordCount(counted);
}

void CountTextsLikeSample() {
  CommandFrame frame(KTN::CompTypePoint, true);
  if (!frame.NameUsable()) return;
  Settings settings;
  CString sampleText;
  AcDbObjectId sampleId;
  if (!TakeoffSelection::SingleText(L"\n选择样本文字:", sampleText, sampleId)) return;
  const CString layer = CheckedCompLayer(KTN::CompTypePoint);
  if (layer.IsEmpty()) return;
  AcDbObjectIdArray sample;
  sample.append(sampleId);
  SampleHighlight shown(sample);
  CString dxfNames, layers;
  DxfNamesAndLayers(sample, dxfNames, layers);
  AcDbObjectIdArray selected;
  if (!AskSelection(
          L"\n选择要筛选的文字或 [设置(S)] <退出>:", SampleSettingsEditor::kPointCombine, settings,
          [&] { return BuildFilter(dxfNames, settings.PointLayers() ? layers : CString()); }, selected))
    return;
  AcDbObjectIdArray equal;
  for (const AcDbObjectId& id : selected) {
    AcDbObjectPointer<AcDbText> text(id, AcDb::kForRead);
    if (text.openStatus() == Acad::eOk && sampleText.CompareNoCase(text->textStringConst()) == 0) equal.append(id);
  }
  int leftOut = 0;
  AcDbObjectIdArray counted = MoveToLayer(equal, layer, leftOut);
  ReportLeftOut(leftOut);
  const int count = counted.length();
  if (count > 0 && RecordResult(KTN::CompTypePoint, count, counted))
    TakeoffPanel::Get()->AddTerm(KTN::CompTypePoint, count);
}

void LengthLikeSample() {
  CommandFrame frame(KTN::CompTypeLine, false);
  if (!frame.NameUsable()) return;
  Settings settings;
  AutoResbuf curveFilter(BuildFilter(kCurveTypes));
  AcDbObjectId sampleId;
  if (!TakeoffSelection::SingleEntity(L"\n选择样本:", sampleId, curveFilter)) return;
  if (CheckedCompLayer(KTN::CompTypeLine).IsEmpty()) return;
  Adesk::UInt16 sampleColor = 0;
  {
    AcDbObjectPointer<AcDbEntity> ent(sampleId, AcDb::kForRead);
    if (ent.openStatus() != Acad::eOk) return;
    sampleColor = ent->colorIndex();
  }
  AcDbObjectIdArray sample;
  sample.append(sampleId);
  CString dxfNames, layers;
  DxfNamesAndLayers(sample, dxfNames, layers);
  SampleHighlight shown(sample);
  AcDbObjectIdArray selected;
  if (!AskSelection(
          L"\n选择要筛选的对象或 [设置(S)] <退出>:", SampleSettingsEditor::kLineFilter, settings,
          [&] { return BuildFilter(kCurveTypes, settings.LineLayers() ? layers : CString()); }, selected))
    return;
  const bool sameColour = settings.manager.GetLineFilterInfo().GetCaseColor() == 1;
  AcDbObjectIdArray like;
  for (const AcDbObjectId& id : selected) {
    if (sameColour) {
      AcDbObjectPointer<AcDbEntity> ent(id, AcDb::kForRead);
      if (ent.openStatus() != Acad::eOk || ent->colorIndex() != sampleColor) continue;
    }
    like.append(id);
  }
  AcDbObjectIdArray taken;
  int leftOut = 0;
  const double total = TakeCurves(like, taken, leftOut);
  ReportLeftOut(leftOut);
  if (total != 0 && RecordResult(KTN::CompTypeLine, total, taken))
    TakeoffPanel::Get()->AddTerm(KTN::CompTypeLine, total);
}

}  // namespace TakeoffCommands
