#pragma once
// The last window, polygon or fence selection made in a drawing's space, with what it chose,
// kept so that the same selection asked again (the same area, test and filter on the same view)
// is brought up to date from the drawing's change log instead of looking at every entity: only
// the entities of the space changed since are decided again, and those added to it since.
//
// Anything else changed since (an entity of a block, a block, a layer there before, a line type,
// a text style, an attribute, an entity whose place in the space is not where it was, an entity
// taken out of the space or moved in its order) and the selection is made afresh. Changes to
// objects no selection looks at (dictionaries, records, groups, application names) are passed
// over, and so are a layer added since and the layer table it was added to: no entity decided
// before is on it (one moved onto it since is changed, and decided again).
//
// Used from the thread that runs commands.
#include <cstdint>
#include <functional>
#include <vector>

#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint2d.h"
#include "cad/CadApi.h"
#include "cad/CadRbChain.h"
#include "cad/AcDbStub.h"

class AcDbDatabase;
struct AcDbStub;
struct resbuf;

class KTN_CAD_API CadAreaSelectionMemo {
 public:
  // What makes two selections the same.
  struct Key {
    AcDbDatabase* db = nullptr;
    uint64_t serial = 0;                // the database's
    const AcDbStub* space = nullptr;    // the space's block record
    int test = 0;                       // enclosed, met or crossed
    std::vector<AcGePoint2d> boundary;  // display coordinates
    AcGePoint2d viewLo, viewHi;         // the visible area
    double toDisplay[4][4] = {};
    CadRbChain filter;
    bool same(const Key& o) const;
  };

  // The one memo of the program.
  static CadAreaSelectionMemo& shared();

  // Brings the memo of the same selection up to date for the space's entities now (ids) and
  // gives what it chooses, in the space's order; decide(index) decides entity ids[index] afresh.
  // False (out untouched) when there is no such memo or it cannot be brought up to date.
  bool refresh(const Key& key, const std::vector<AcDbObjectId>& ids, const std::function<bool(size_t)>& decide,
               std::vector<AcDbObjectId>& out);
  // Keeps a selection made afresh: the space's entities when it began, the indices of those it
  // chose (ascending), and the drawing's change log position when it began.
  void keep(Key key, const std::vector<AcDbObjectId>& ids, std::vector<unsigned> chosen, uint64_t position);
  void forget();
  // How many selections were answered by bringing the memo up to date.
  uint64_t refreshes() const { return m_refreshes; }

  // Off: nothing is kept, every selection is made afresh (tests compare the two).
  static void setEnabled(bool on);
  static bool enabled();

 private:
  bool m_has = false;
  Key m_key;
  std::vector<AcDbObjectId> m_ids;
  std::vector<unsigned> m_chosen;
  std::vector<AcDbObjectId> m_chosenIds;  // the entities at m_chosen, handed out as one block
  uint64_t m_position = 0;
  unsigned m_lastAdded = 0;  // the drawing's newest object's `added` number when kept or brought up to date
  uint64_t m_refreshes = 0;
};
