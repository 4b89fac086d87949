// The commands over the draw order of model space: picked hatches, or every entity on the picked
// entities' layers, to the front or the back. A drawing whose model space has no draw-order table
// is left as it is: the commands do not make one.
#include "StrataCommands.h"

#include "AutoResbuf.h"
#include "LayerEdits.h"
#include "LayerUtils.h"
#include "cad/AcDbBlockTable.h"
#include "cad/AcDbBlockTableRecord.h"
#include "cad/AcDbDictionary.h"
#include "cad/AcDbHostApplicationServices.h"
#include "cad/AcDbObjectPointer.h"
#include "cad/AcDbSortentsTable.h"
#include "cad/AcDbSymbolTablePointer.h"
#include "cad/AcEd.h"

namespace {

// The draw-order table of model space, opened for writing; null when model space has none.
class ModelSpaceDrawOrder {
 public:
  ModelSpaceDrawOrder() {
    AcDbObjectId modelId;
    {
      AcDbBlockTablePointer table(acdbHostApplicationServices()->workingDatabase(), AcDb::kForRead);
      if (table.openStatus() != Acad::eOk || table->getAt(ACDB_MODEL_SPACE, modelId) != Acad::eOk) return;
    }
    AcDbObjectId dictionaryId;
    {
      AcDbObjectPointer<AcDbBlockTableRecord> model(modelId, AcDb::kForRead);
      if (model.openStatus() != Acad::eOk) return;
      dictionaryId = model->extensionDictionary();
    }
    AcDbObjectId tableId;
    {
      AcDbObjectPointer<AcDbDictionary> dictionary(dictionaryId, AcDb::kForRead);
      if (dictionary.openStatus() != Acad::eOk || dictionary->getAt(L"ACAD_SORTENTS", tableId) != Acad::eOk) return;
    }
    m_table.open(tableId, AcDb::kForWrite);
  }
  AcDbSortentsTable* get() const { return m_table.openStatus() == Acad::eOk ? m_table.object() : nullptr; }

 private:
  AcDbObjectPointer<AcDbSortentsTable> m_table;
};

void MoveHatches(bool toFront) {
  ModelSpaceDrawOrder order;
  if (!order.get()) return;
  AutoResbuf filter(acutBuildList(RTDXF0, L"HATCH", RTNONE));
  const wchar_t* prompt = toFront ? L"选择前置的图案填充或 [全部(ALL)]:" : L"选择后置的图案填充或 [全部(ALL)]:";
  AcDbObjectIdArray hatches;
  while (LayerEdits::Pick(prompt, hatches, filter)) {
    if (toFront)
      order.get()->moveToTop(hatches);
    else
      order.get()->moveToBottom(hatches);
  }
}

void MoveLayers(bool toFront) {
  ModelSpaceDrawOrder order;
  if (!order.get()) return;
  AcDbObjectIdArray picked;
  while (LayerEdits::Pick(toFront ? L"选择前置的图层:" : L"选择后置的图层:", picked)) {
    AcDbObjectIdArray layers, onLayers;
    LayerUtils::GetLayersOfEntities(picked, layers);
    LayerEdits::ModelSpaceEntitiesOnLayers(layers, onLayers);
    if (onLayers.isEmpty()) continue;
    if (toFront)
      order.get()->moveToTop(onLayers);
    else
      order.get()->moveToBottom(onLayers);
  }
}

}  // namespace

namespace StrataCommands {

void HatchesToFront() { MoveHatches(true); }
void HatchesToBack() { MoveHatches(false); }
void LayersToFront() { MoveLayers(true); }
void LayersToBack() { MoveLayers(false); }

}  // namespace StrataCommands
