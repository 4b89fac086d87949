// Places copies of a block interactively: the block comes from a drawing file, a block name or
// an existing reference; a reference of it in model space follows the mouse, a left click places
// it (and starts the next copy on request), Z, W and P zoom and pan the view and U takes back
// the last placement. Copies made for dragging and never placed are hidden, and erased when the
// manager goes. The mouse, key, prompt and undo steps are virtual so that a derived class can
// change them and their texts.
//
// Also static helpers over block references: name and definition, data, extents, and the
// references of a block name in model space.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbEntities.h"
#include "cad/AcDbExtents.h"
#include "cad/AcDbFullSubentPath.h"
#include "cad/AcGePoint3d.h"
#include "cad/AcGeScale3d.h"

class AFX_EXT_CLASS CBlockManager {
 public:
  // One block reference and what it stands on.
  struct blockStruct {
    AcDbObjectId refId;              // the block reference
    AcDbObjectId recordId;           // its block-table record
    CString blockName;               // name of the record
    CString fileName;                // drawing file the block came from; empty otherwise
    AcDbExtents extents;             // best-fit extents of the reference
    AcDbObjectIdArray entityIds;     // entities of the definition
    AcDbObjectIdArray refIds;        // direct references of the definition
    AcDbObjectIdArray erasedRefIds;  // erased references of the definition
    AcGePoint3d insertPoint;         // position of the reference
    AcGePoint3d basePoint;           // origin of the record
    double rotation = 0;             // rotation of the reference
    AcGeScale3d scale;               // scale factors of the reference
  };

  // How the drag reads its input and what it prints.
  struct DragSettings {
    int inputFlags = 15;  // track mouse moves, every key, cursor type, no off-screen message
    int cursorType = 2;   // the pick box
    AcGePoint3d startPoint;
    CString promptPrefix = L"\n 这里是blockDrag::sPromptPrefix前缀|左键插入，右键及ESC键退出";
    CString keywords = L"(Z缩放 W窗口缩放 P平移 U回退:)";
    CString firstCornerPrompt = L"\n指定第一个角点: ";
    CString oppositeCornerPrompt = L"指定对角点: ";
  };

  // Null: the working database, taken at first use.
  explicit CBlockManager(AcDbDatabase* db = nullptr);
  CBlockManager(const CBlockManager&) = default;
  CBlockManager& operator=(const CBlockManager&) = default;

  // ---- the steps of the drag; flag is what InsertDrag was given; true ends the drag
  virtual bool OnMouseMove(AcGePoint3d point, bool flag);
  virtual bool OnMouseLButtonDown(AcGePoint3d point, bool flag);
  virtual bool OnMouseRButtonDown(AcGePoint3d point, bool flag);
  virtual bool OnKeyPress(int key, bool flag);
  virtual bool OnPrompt(CString& text, bool flag);
  virtual bool OnZKeyPress(CString& text, bool flag);
  virtual bool OnWKeyPress(CString& text, bool flag);
  virtual bool OnPKeyPress(CString& text, bool flag);
  virtual bool OnBackSpaceKeyPress(CString& text, bool flag);
  virtual bool OnUndo(bool flag);
  virtual bool OnAfterUndo(CString& text, bool flag);
  virtual bool OnOverUndo(CString& text, bool flag);
  // Erases the copies made for dragging and never placed.
  virtual ~CBlockManager();

  // ---- choosing the block; make-new makes a hidden copy to drag
  // The block of a drawing file, named by the given name or else by the file's title; a block
  // of that name already defined is used without reading the file again.
  bool SetBlockFileName(LPCTSTR path, bool makeNew, LPCTSTR blockName = nullptr);
  // The first model-space reference of that block (name without regard to case).
  bool SetBlockName(LPCTSTR blockName, bool makeNew);
  bool SetBlockId(AcDbObjectId refId, bool makeNew);

  // ---- dragging and placing
  // Drags the current reference until a step ends the drag: true then (a placement, an undo or a
  // step of a derived class); false when the input ended it (Esc, end of input) or the manager
  // holds no block.
  bool InsertDrag(bool flag);
  // Places the current reference; with next, a new copy becomes the one to drag.
  bool Insert(bool next);
  // Mirrors the current reference about the line through the two points (current UCS).
  void mirror(AcGePoint3d first, AcGePoint3d second);
  bool Visible(bool visible);
  bool IsVisible();
  bool Highlight(const AcDbFullSubentPath& path = AcDbFullSubentPath(), int highlightAll = 0);
  bool Unhighlight(const AcDbFullSubentPath& path = AcDbFullSubentPath(), int highlightAll = 0);

  // ---- the current block (false when the manager holds none)
  bool GetOrigin(AcGePoint3d& origin) const;
  bool GetInsertPoint(AcGePoint3d& point) const;
  bool GetScale(AcGeScale3d& scale) const;
  bool GetRotationAngle(double& angle) const;
  bool SetOrigin(AcGePoint3d origin);
  bool SetInsertPoint(AcGePoint3d point);
  bool SetScale(AcGeScale3d scale);
  bool SetRotationAngle(double angle);
  bool SetDragStartPoint(AcGePoint3d point);
  bool GetBlockParam(blockStruct* block) const;
  // Keeps the current block aside (the manager then holds none) and takes it back.
  bool Save();
  bool Restore();

  const DragSettings& GetDragSettings() const { return m_drag; }
  const AcDbObjectIdArray& GetHiddenRefIds() const { return m_hiddenRefIds; }
  int GetUndoCount() const { return m_undoCount; }

  // ---- static helpers over block references
  static bool GetBlockName(AcDbObjectId refId, CString& name, AcDbObjectId& recordId);
  static bool GetBlockData(AcDbObjectId refId, blockStruct* block);
  static bool GetBlockRect(AcDbObjectId refId, AcDbExtents& extents);
  // Every model-space reference whose name can be had, and its name; the outputs are emptied at
  // the first one and kept when there is none. Answers the number of names.
  static int GetBlockIdsAndNames(AcDbObjectIdArray& ids, CStringArray& names, AcDbDatabase* db = nullptr,
                                 bool skipErased = true);
  // The model-space references of that block name (without regard to case), erased ones
  // skipped; the output is emptied at the first match and kept when there is none.
  static int GetBlockId(LPCTSTR blockName, AcDbObjectIdArray& ids, AcDbDatabase* db = nullptr);

 protected:
  bool IsOK() const;
  bool UpdateData();
  void ClearTail();
  bool CreateBlcokRef(blockStruct* block, AcDbDatabase* db);

  DragSettings m_drag;

 private:
  AcDbDatabase* Database();
  // Drops the ids an undo (or anyone) erased under the manager; a current reference that is gone
  // while its block is not is made again, hidden like a copy, at the same place.
  void RecheckIds();
  // Puts a reference taken over from the drawing back as it was found, instead of erasing it.
  bool GiveBack(AcDbObjectId refId);

  AcDbDatabase* m_pDb = nullptr;
  blockStruct m_block;
  AcDbObjectId m_tailId;
  bool m_baseChanged = false;
  blockStruct m_savedBlock;
  AcDbObjectId m_savedTailId;
  bool m_savedBaseChanged = false;
  AcDbObjectIdArray m_hiddenRefIds;
  int m_undoCount = 0;
  // References of the drawing (not made here) taken as the drag object, as they were found.
  std::vector<blockStruct> m_takenRefs;
};
