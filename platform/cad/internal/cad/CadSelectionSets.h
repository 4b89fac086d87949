#pragma once
// The selection sets the host hands out by name (acedSSGet, acedSSAdd...), the previous
// selection ("P"), the pick-first set ("I"), the callbacks of keywords and other input at the
// selection prompt, and picking an entity at a point.
#include "cad/CadApi.h"
#include <map>
#include <vector>
#include "cad/AcDbObjectId.h"
#include "cad/AcGePoint3d.h"
#include "cad/AcEd.h"

class AcDbEntity;
class CadSystemVariables;

// How a member of a selection set was chosen (what acedSSNameX gives): the selection method,
// and for an entity picked at a point, the point and the marker of the sub-entity picked.
struct CadPick {
  enum Method { kNonSpecific = 0, kPick = 1, kWindow = 2, kCrossing = 3, kFence = 4 };
  int method = kNonSpecific;
  int marker = 0;  // 0 unless picked at a point
  AcGePoint3d point;
};

class KTN_CAD_API CadSelectionSets {
 public:
  // PICKBOX gives how near a pick must be.
  explicit CadSelectionSets(const CadSystemVariables& variables);

  // A new set holding ids; its name is (the number returned, kSetTag). picks tells how each was
  // chosen (in the same order); members it does not cover were chosen non-specifically.
  Adesk::LongPtr create(std::vector<AcDbObjectId> ids = {}, const std::vector<CadPick>& picks = {});
  // A new set whose members were all chosen by one method (a window, a crossing, a fence...),
  // none at a point: as create with picks of that method, without a pick kept per member.
  Adesk::LongPtr createChosenBy(std::vector<AcDbObjectId> ids, int method);
  // How the member at the index of a live set was chosen; null for no such member.
  const CadPick* pick(const ads_name ss, size_t index) const;
  // The members of a live set; null for a name that is not one.
  const std::vector<AcDbObjectId>* members(const ads_name ss) const;
  // Whether a live set is known to hold only entities, each once: one made by createChosenBy
  // (what a window, a crossing or a fence chose), with no object but entities added since.
  bool holdsDistinctEntities(const ads_name ss) const;
  // Whether, besides, each member is still an entity of the drawing, not erased: a set that
  // holds distinct entities, with nothing added since it was made, and no object in any drawing
  // changed since (no object stored, opened for change, erased or given back by undo).
  bool holdsLiveEntitiesAsMade(const ads_name ss) const;
  // Adds an entity that the set does not hold yet; false for a name that is not a live set.
  bool add(const ads_name ss, const AcDbObjectId& id);
  // False for a name that is not a live set, or an entity the set does not hold.
  bool remove(const ads_name ss, const AcDbObjectId& id);
  // False for a name that is not a live set.
  bool free(const ads_name ss);
  size_t liveCount() const { return m_sets.size(); }

  const std::vector<AcDbObjectId>& previousSelection() const {
    return m_previousSet ? m_sets.find(m_previousSet)->second : m_previous;
  }
  void setPreviousSelection(const std::vector<AcDbObjectId>& ids) {
    m_previousSet = 0;
    // Room for some more: the same selection made again with what a command added since (a
    // boundary set taken for each inner point) is copied into the room it had, not into a
    // fresh block a few bytes larger each time.
    if (ids.size() > m_previous.capacity()) m_previous.reserve(ids.size() + ids.size() / 8 + 64);
    m_previous.assign(ids.begin(), ids.end());
  }
  // The previous selection is what a live set holds now: the set's members are not copied
  // unless the set is changed or freed while it is the previous selection. False for a name that
  // is not a live set.
  bool setPreviousSelectionToSet(const ads_name ss);
  const std::vector<AcDbObjectId>& pickFirst() const { return m_pickFirst; }
  void setPickFirst(const std::vector<AcDbObjectId>& ids) { m_pickFirst = ids; }

  CadSSKwordCallback keywordCallback() const { return m_keywordCallback; }
  void setKeywordCallback(CadSSKwordCallback cb) { m_keywordCallback = cb; }
  CadSSKwordCallback otherCallback() const { return m_otherCallback; }
  void setOtherCallback(CadSSKwordCallback cb) { m_otherCallback = cb; }

  // Entities of the current space that a point picks (within PICKBOX drawing units).
  std::vector<AcDbObjectId> pickAt(const AcGePoint3d& p) const;
  // The marker of the sub-entity of an entity picked at a point: the number (from 1) of the
  // segment of a polyline nearest the point, 1 for an entity of one piece.
  static int markerAt(const AcDbEntity* e, const AcGePoint3d& p);

  // Frees every set and forgets the previous and pick-first sets and the callbacks.
  void reset();

  // The second half of a selection set's name.
  static constexpr Adesk::LongPtr kSetTag = 0x5353;

 private:
  std::vector<AcDbObjectId>* find(const ads_name ss);

  const CadSystemVariables& m_variables;
  std::map<Adesk::LongPtr, std::vector<AcDbObjectId>> m_sets;
  // How the members were chosen, in their order; shorter than the set when the rest were added later.
  std::map<Adesk::LongPtr, std::vector<CadPick>> m_picks;
  // For a set made by createChosenBy: the method of its first `count` members.
  struct ChosenBy {
    CadPick pick;
    size_t count = 0;
    bool entitiesOnly = true;  // no object but an entity added since
    unsigned long long madeAt = 0;  // the last version given to an object then
  };
  std::map<Adesk::LongPtr, ChosenBy> m_chosenBy;
  Adesk::LongPtr m_nextSet = 1;
  std::vector<AcDbObjectId> m_previous, m_pickFirst;
  // The set whose members are the previous selection (0: m_previous holds it).
  Adesk::LongPtr m_previousSet = 0;
  CadSSKwordCallback m_keywordCallback = nullptr, m_otherCallback = nullptr;
};
