#pragma once
// The undo record of a database: each command's changes form one group; a mark is a group
// flagged as such; going back restores the objects' earlier states.
#include "CadApi.h"
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>
#include "AcDbObjectId.h"

class KTN_CAD_API CadUndoLog {
 public:
  CadUndoLog() = default;
  CadUndoLog(const CadUndoLog&) = delete;
  CadUndoLog& operator=(const CadUndoLog&) = delete;

  bool enabled() const { return m_enabled; }
  void setEnabled(bool on);
  bool oneOnly() const { return m_oneOnly; }
  void setOneOnly(bool on) { m_oneOnly = on; }
  bool autoMode() const { return m_auto; }
  void setAutoMode(bool on) { m_auto = on; }

  // A command's group. Nested begins join the outer group (a user group joins many commands).
  void beginGroup(const std::wstring& name);
  void endGroup();
  bool groupOpen() const { return m_depth > 0; }
  // A user group (UNDO BEgin ... End): everything between is one group.
  void beginUserGroup();
  void endUserGroup();
  bool userGroupOpen() const { return m_userGroup; }

  // Called before an object changes: keeps its state the first time in the open group.
  void recordChange(AcDbStub* stub);
  void recordCreated(AcDbStub* stub);

  void setMark();
  int markCount() const;
  // Undoes back to the last mark (the mark goes too). False when there was nothing to undo.
  bool backToMark(std::wstring* undoneNames = nullptr);
  // Undoes the last n groups; returns how many were undone.
  int undo(int n, std::wstring* undoneNames = nullptr);
  int groupCount() const { return (int)m_groups.size(); }
  void clear() {
    m_groups.clear();
    m_replacedOpen.clear();
  }

 private:
  struct Change {
    AcDbStub* stub;
    std::unique_ptr<AcDbObject> before;  // null when the object was created in the group
    bool wasErased;
  };
  struct Group {
    std::wstring name;
    bool mark = false;
    std::vector<Change> changes;
    std::unordered_set<AcDbStub*> seen;
  };
  void undoGroup(Group& g);
  Group* current();
  std::vector<Group> m_groups;
  // States replaced while someone still held them open: kept, so their pointers stay valid.
  std::vector<std::unique_ptr<AcDbObject>> m_replacedOpen;
  int m_depth = 0;
  bool m_userGroup = false;
  bool m_enabled = true, m_oneOnly = false, m_auto = false;
};
