#pragma once
// The undo record of a database: each command's changes form one group; a mark is a group
// flagged as such; going back restores the objects' and the header variables' earlier states.
#include "CadApi.h"
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>
#include "AcDbObjectId.h"
#include "CadRbChain.h"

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
  // The database's header variables (by name), which going back puts back as they were.
  void attachHeader(std::map<std::wstring, CadRbChain>* header) { m_header = header; }
  // Called before a header variable changes: keeps its value (null: not set) the first time in the open group.
  void recordHeader(const std::wstring& name, const resbuf* before);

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
  struct HeaderChange {
    std::wstring name;
    std::optional<CadRbChain> before;  // none when the variable was not set
  };
  struct Group {
    std::wstring name;
    bool mark = false;
    std::vector<Change> changes;
    std::unordered_set<AcDbStub*> seen;
    std::vector<HeaderChange> header;
    std::set<std::wstring> seenHeader;
    bool empty() const { return changes.empty() && header.empty() && !mark; }
  };
  void undoGroup(Group& g);
  Group* current();
  std::vector<Group> m_groups;
  // States replaced while someone still held them open: kept, so their pointers stay valid.
  std::vector<std::unique_ptr<AcDbObject>> m_replacedOpen;
  std::map<std::wstring, CadRbChain>* m_header = nullptr;
  int m_depth = 0;
  bool m_userGroup = false;
  bool m_enabled = true, m_oneOnly = false, m_auto = false;
};
