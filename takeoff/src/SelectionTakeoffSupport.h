// What the selection and sample commands share: the frame every command runs in, the component
// layer check, selection filters, moving entities to a component layer, curve copies and the
// report of entities left out.
#pragma once

#include <win/Platform.h>

#include "KTN.h"
#include "cad/AcDbObjectId.h"
#include "cad/AcResbuf.h"

namespace SelectionTakeoff {

// The panel synced from the catalogue, set to the command's type, its unit buttons disabled when
// asked, the focus in the drawing view; the unit buttons enabled again when the frame goes. The
// panel's component name is checked first: a name no layer can hold is refused on the command
// line with the reason, before anything is asked.
class CommandFrame {
 public:
  CommandFrame(KTN::CompType eType, bool disableUnits);
  ~CommandFrame();
  // False when the component name was refused: the command ends at once.
  bool NameUsable() const { return m_bNameUsable; }
  CommandFrame(const CommandFrame&) = delete;
  CommandFrame& operator=(const CommandFrame&) = delete;

 private:
  bool m_bNameUsable = true;
};

// The sample shown selected (highlighted) while the user chooses what to search, and no longer
// once the command is done. The user's selection prompt is left to the user: nothing is typed
// into it.
class SampleHighlight {
 public:
  explicit SampleHighlight(const AcDbObjectIdArray& ids);
  ~SampleHighlight();
  SampleHighlight(const SampleHighlight&) = delete;
  SampleHighlight& operator=(const SampleHighlight&) = delete;

 private:
  AcDbObjectIdArray m_ids;
};

// The panel's component layer of the type; prints the type's failure message and answers an
// empty name when it cannot be made.
CString CheckedCompLayer(KTN::CompType eType);

// A layer name as a selection-filter pattern that matches that name only: its wild-card
// characters (and the list separator) are escaped.
CString EscapePattern(const CString& name);
// The distinct DXF names and the distinct layers (escaped) of the entities, joined with ",".
void DxfNamesAndLayers(const AcDbObjectIdArray& ids, CString& dxfNames, CString& layers);
// A selection filter of entity types (group code 0) and, when not empty, layers (group code 8).
resbuf* BuildFilter(const CString& types, const CString& layers = CString());

// Moves each entity to the layer; answers those that moved. An entity that cannot be opened for
// write (a locked layer) or moved is left out and counted in leftOut.
AcDbObjectIdArray MoveToLayer(const AcDbObjectIdArray& ids, const CString& layer, int& leftOut);
// Tells the user how many entities were left out of a result (nothing for none).
void ReportLeftOut(int leftOut);

// The curves as line components and their total length: a copy of each curve that carries no
// record (see CopyAndMeasure); a curve that carries one (a copy of an earlier take-off) is taken
// again itself and moved to the component's layer, or left out when it cannot be moved.
double TakeCurves(const AcDbObjectIdArray& curveIds, AcDbObjectIdArray& resultIds, int& leftOut);

// The copy of a selected curve as a line component and its length. A line becomes a polyline
// from its start to its end, an arc a polyline through its points, a polyline (lightweight or
// old-style) a copy of itself; each keeps the curve's plane. False for any other entity and when
// the copy cannot be appended (then nothing is added).
bool CopyAndMeasure(AcDbObjectId curveId, double& length, AcDbObjectId& copyId);
// Copies and measures every curve; the total length and the copies' ids.
double CopyAndMeasure(const AcDbObjectIdArray& curveIds, AcDbObjectIdArray& copyIds);

// The entities appended to the working drawing after the one given (null: from the first).
AcDbObjectIdArray EntitiesAfter(AcDbObjectId last);
AcDbObjectId LastEntity();

// Records a result on the entities; those that carried a record already give up their share of
// the result they belonged to. False (nothing recorded) when the record cannot be written.
bool RecordResult(KTN::CompType eType, double quantity, const AcDbObjectIdArray& ids);

// The counted entities labelled, one point result recorded (entities and labels), duplicates
// marked and the count handed to the panel, with the duplicate message when there are any.
void RecordCount(const AcDbObjectIdArray& counted);

}  // namespace SelectionTakeoff
