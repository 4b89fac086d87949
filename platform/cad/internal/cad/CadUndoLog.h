#pragma once
// The undo record of a database: each command's changes form one group; a mark is a group
// flagged as such; going back restores the objects', the header variables' and the handle seed's
// earlier states, and state kept outside the drawing (the view, the host's variables) recorded
// with them. What the last undo took back can be done again (redo) until something else changes.
#include "cad/CadApi.h"
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>
#include "cad/AcDbObjectId.h"
#include "cad/AcDbStub.h"
#include "cad/CadRbChain.h"
#include "CadRbChain.h"
#include "CadStubSet.h"

class AcDbDatabase;
class AcDbDictionary;

class KTN_CAD_API CadUndoLog {
 public:
  CadUndoLog() = default;
  CadUndoLog(const CadUndoLog&) = delete;
  CadUndoLog& operator=(const CadUndoLog&) = delete;

  // Off: everything recorded goes and nothing more is recorded.
  bool enabled() const { return m_enabled; }
  void setEnabled(bool on);
  // One only: a new group replaces every earlier one.
  bool oneOnly() const { return m_oneOnly; }
  void setOneOnly(bool on);
  bool autoMode() const { return m_auto; }
  void setAutoMode(bool on) { m_auto = on; }

  // A command's group. Nested begins join the outer group (a user group joins many commands).
  // A new command's group ends what redo could take back.
  void beginGroup(const std::wstring& name);
  void endGroup();
  bool groupOpen() const { return m_depth > 0; }
  // A user group (UNDO BEgin ... End): everything between is one group.
  void beginUserGroup();
  void endUserGroup();
  bool userGroupOpen() const { return m_userGroup; }

  // Called before an object changes: keeps its state the first time in the open group. A change
  // made outside any command, while there are steps to undo, is a step of its own ("GROUP").
  // A block's record leaves its entity list out while the list is only appended to: going back
  // cuts the list to the length it had (going forward again puts the appended ones back).
  void recordChange(AcDbStub* stub);
  // Called when an object is added. `fresh`: its slot was made for it just now, so no group has
  // kept it yet (a slot found by its handle may have been).
  void recordCreated(AcDbStub* stub, bool fresh = false);
  // Called before a block's entity list changes, from position `from` on, otherwise than by
  // appending (an entity taken out, the order changed): the records that left the list out
  // keep it as it was.
  void recordListEdit(AcDbStub* block, size_t from = 0);
  // Records keep every block whole, list and all (to compare with).
  void setCopyWholeBlocks(bool on) { m_copyWholeBlocks = on; }
  bool copyWholeBlocks() const { return m_copyWholeBlocks; }
  // A dictionary's record leaves its entries out while new objects are only added to it under
  // free keys (the group dictionary takes a group per counted entity): going back takes out the
  // entries of objects added to the database since. Called before a dictionary's entries change
  // otherwise (an entry replaced, taken out, read in): the records that left them out keep them
  // as they are.
  void recordEntriesEdit(AcDbStub* dictionary);
  // Records keep every dictionary whole, entries and all (to compare with).
  void setCopyWholeDictionaries(bool on) { m_copyWholeDictionaries = on; }
  // Records note the objects a group makes one by one among those it has kept, not as a run of
  // their added numbers (to compare with).
  void setNoteMadeOneByOne(bool on) { m_madeOneByOne = on; }
  // The database whose header variables, handle seed and handles going back puts back.
  void attachDatabase(AcDbDatabase* db) { m_db = db; }
  // Called before a header variable changes: keeps its value (null: not set) the first time in the open group.
  void recordHeader(const std::wstring& name, const resbuf* before);
  // State kept outside the drawing's objects (the view, a host variable): take() gives what puts
  // the state back as it is at that moment. Called before the state changes; kept the first time
  // in the open group under its key.
  using StateSnapshot = std::function<std::function<void()>()>;
  void recordState(const std::wstring& key, StateSnapshot take);

  // A step that takes back what it did when it fails part-way (inserting a drawing): changes from
  // beginRollback on are kept, whether or not undo is on, until endRollback, which puts them back
  // when asked to. The journal's own groups keep them as well.
  void beginRollback();
  void endRollback(bool putBack);

  void setMark();
  int markCount() const;
  // Undoes back to the last mark (the mark goes too). False when there was nothing to undo.
  bool backToMark(std::wstring* undoneNames = nullptr);
  // Undoes the last n groups; returns how many were undone.
  int undo(int n, std::wstring* undoneNames = nullptr);
  int groupCount() const { return (int)m_groups.size(); }
  // Redo: what the last undo (or back to a mark) took back, while nothing has changed since.
  bool canRedo() const { return !m_redo.empty(); }
  // Does again what the last undo took back; returns how many groups came back.
  int redo(std::wstring* redoneNames = nullptr);
  // Nothing is left for redo (any command but undo and redo, any change).
  void forgetRedo() { m_redo.clear(); }
  void clear() {
    m_loose = false;
    m_rollbacks.clear();
    m_groups.clear();
    m_redo.clear();
    m_replacedOpen.clear();
  }

 private:
  // One per object a group keeps (a command may make tens of thousands): what a block kept
  // without its list needs besides is a LeftOutList of its own.
  struct Change {
    AcDbStub* stub;
    std::unique_ptr<AcDbObject> before;  // null when the object was created in the group
    bool wasErased;
  };
  // A block kept without its entity list: the list was the first keep ids of the list found
  // when going back, then tail.
  struct LeftOutList {
    size_t change;  // where in the group's changes the block is
    size_t keep = 0;
    std::vector<AcDbObjectId> tail;
  };
  // A dictionary kept without its entries: they were those found when going back but the ones
  // of objects added to the database since.
  struct LeftOutEntries {
    size_t change;        // where in the group's changes the dictionary is
    unsigned lastAdded;   // the `added` number of the database's newest object then
  };
  struct HeaderChange {
    std::wstring name;
    std::optional<CadRbChain> before;  // none when the variable was not set
  };
  struct StateChange {
    std::wstring key;
    StateSnapshot take;
    std::function<void()> putBack;
  };
  struct Group {
    std::wstring name;
    bool mark = false;
    std::vector<Change> changes;
    // The objects kept: those created in the group that madeFrom..madeEnd below cover are left
    // out (most of what a command keeps is what it made).
    CadStubSet seen;
    // The added numbers (AcDbStub::added) of objects created in the group, one after the other
    // with none between that the group did not keep: [madeFrom, madeEnd).
    unsigned madeFrom = 0, madeEnd = 0;
    std::vector<HeaderChange> header;
    std::set<std::wstring> seenHeader;
    std::vector<StateChange> states;
    std::set<std::wstring> seenStates;
    // The blocks kept without their lists, in the order of changes.
    std::vector<LeftOutList> leftOutLists;
    // The dictionaries kept without their entries.
    std::vector<LeftOutEntries> leftOutEntries;
    // The record of the dictionary kept without its entries, if the group has one.
    LeftOutEntries* entriesOf(AcDbStub* dictionary) {
      for (LeftOutEntries& e : leftOutEntries)
        if (changes[e.change].stub == dictionary) return &e;
      return nullptr;
    }
    // Whether the object is kept in the group already; keeps it when not.
    bool keep(AcDbStub* stub) {
      if (stub->added >= madeFrom && stub->added < madeEnd) return false;
      return seen.insert(stub);
    }
    // The handle seed when the group began and when it ended.
    uint64_t seedBefore = 0, seedAfter = 0;
    bool empty() const { return changes.empty() && header.empty() && states.empty() && !mark; }
  };
  // Puts back the states the group kept; gives the group that would put back what was replaced.
  // `open` is the group still taking changes (a command going back inside its own), if any.
  Group swap(Group& g, Group* open);
  // Takes the last closed group off for undoing (the still open group of a command running
  // UNDO stays); false when there is none.
  bool takeLast(Group& g);
  void closeGroup(Group& g);
  // The room for changes beyond a closed group's own it keeps at most.
  static constexpr size_t kChangesSlack = 1024;
  // The group changes go to; null when they are not recorded.
  Group* current();
  // The block's record in the group keeps the list as it is now (when it left it out and keeps
  // more than its first `kept` ids).
  void fillList(Group& g, AcDbStub* block, size_t kept = 0);
  // The same in the groups open for changes (the rollback steps, `open`), before going back or
  // forward changes the list other than past its first `kept` ids.
  void fillOpenLists(Group* open, AcDbStub* block, size_t kept);
  // The dictionary's record in the group keeps the entries as they are now, when it left them
  // out; the same in the groups open for changes (the rollback steps, `open`).
  void fillEntries(Group& g, AcDbStub* dictionary);
  void fillOpenEntries(Group* open, AcDbStub* dictionary);
  // The entries a record left out: those of now but the ones of objects added since.
  static void putEntriesBack(AcDbObject* record, const AcDbDictionary& now, const LeftOutEntries& e);
  // The group still taking changes while others are undone; null when none is.
  Group* openGroup();
  // Puts back one object's state kept in c (a block without its list: `list`, else null); gives
  // the record of the state it replaced, and in `backList` what a block left out of it.
  Change swapObject(Change& c, LeftOutList* list, LeftOutEntries* entries, Group* open,
                    std::optional<LeftOutList>& backList);
  // Ends the step of changes made outside any command.
  void closeLoose();
  // A change about to be made: redo can no longer follow; each group recording (the open rollback
  // steps and the journal's group) keeps what it needs.
  template <class F>
  void toEachGroup(F keep);
  std::vector<Group> m_groups;
  // What redo puts back, the group undone first at the end.
  std::vector<Group> m_redo;
  // The rollback steps open, innermost last.
  std::vector<Group> m_rollbacks;
  // States replaced while someone still held them open: kept, so their pointers stay valid.
  std::vector<std::unique_ptr<AcDbObject>> m_replacedOpen;
  AcDbDatabase* m_db = nullptr;
  int m_depth = 0;
  bool m_userGroup = false;
  bool m_swapping = false;
  // The last group holds changes made outside any command and takes more until a command begins.
  bool m_loose = false;
  bool m_enabled = true, m_oneOnly = false, m_auto = false;
  bool m_copyWholeBlocks = false;
  bool m_copyWholeDictionaries = false;
  bool m_madeOneByOne = false;
};
