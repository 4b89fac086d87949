// A selection-set builder: option flags turned into the host's selection mode, keyword input
// during selection, fixed selection modes, membership and array access.
#pragma once

#include <win/Platform.h>

#include "cad/AcDbDatabase.h"
#include "cad/AcEd.h"

// Every setter only records a flag, keyword string or callback in members, and the selection calls
// (interactive, at a point, implied, last, previous, filter-only, all, window and polygon modes,
// or an empty set) are where those options take effect, with the set itself kept in m_ss for the
// membership, length and array accessors to read. Each selection call answers an int status, and
// LastStatus answers m_nLastStatus, which is RTERROR until it is set. The keyword callback starts
// as the class's own KWordSSGet. s_strInputKWord is static, so every instance shares it.
typedef resbuf* (*MoxKWordCallback)(const ACHAR*);

class AFX_EXT_CLASS CMoxSSGet {
 public:
  CMoxSSGet();
  CMoxSSGet(const CMoxSSGet&) = delete;
  CMoxSSGet& operator=(const CMoxSSGet&) = delete;
  virtual ~CMoxSSGet();

  void SetAllowDuplicates(bool b) { m_bAllowDuplicates = b; }
  void SetAllAtPickBox(bool b) { m_bAllAtPickBox = b; }
  // Both flags are set together, so the second is only meaningful alongside the first.
  void SetAllowSingleOnly(bool single, bool withLast) {
    m_bSingleOnly = single;
    m_bSingleWithLast = withLast;
  }
  void SetFilterLockedLayers(bool b) { m_bFilterLockedLayers = b; }
  void SetRejectNonCurrentSpace(bool b) { m_bRejectNonCurrentSpace = b; }
  void SetRejectPaperSpaceViewPort(bool b) { m_bRejectPaperSpaceViewport = b; }
  // The keyword text and its callback are given as a pair; SetOtherCallback sets a separate second
  // callback, which starts null.
  void SetKWordCallback(LPCTSTR keywords, MoxKWordCallback callback);
  void SetExtraKWords(LPCTSTR keywords);
  void SetOtherCallback(MoxKWordCallback callback);

  int UserSelect(const resbuf* filter = nullptr);
  int UserSelect(LPCTSTR addPrompt, LPCTSTR removePrompt, const resbuf* filter = nullptr);
  int UserSelect(LPCTSTR addPrompt, LPCTSTR removePrompt, LPCTSTR keywords, const resbuf* filter);
  int PointSelect(const AcGePoint3d& point, const resbuf* filter = nullptr);
  int ImpliedSelect(const resbuf* filter = nullptr);
  int LastSelect(const resbuf* filter = nullptr);
  int PreviousSelect(const resbuf* filter = nullptr);
  int FilterOnlySelect(const resbuf* filter = nullptr);
  int AllSelect(const resbuf* filter = nullptr);
  int CrossingSelect(const AcGePoint3d& a, const AcGePoint3d& b, const resbuf* filter = nullptr);
  int WindowSelect(const AcGePoint3d& a, const AcGePoint3d& b, const resbuf* filter = nullptr);
  int BoxSelect(const AcGePoint3d& a, const AcGePoint3d& b, const resbuf* filter = nullptr);
  int CrossingPolygonSelect(const AcGePoint3dArray& points, const resbuf* filter = nullptr);
  int FenceSelect(const AcGePoint3dArray& points, const resbuf* filter = nullptr);
  int WindowPolygonSelect(const AcGePoint3dArray& points, const resbuf* filter = nullptr);
  int CreateEmptySet();

  void Add(const ads_name ent);
  void Add(AcDbObjectId id);
  void Remove(const ads_name ent);
  void Remove(AcDbObjectId id);
  bool Member(const ads_name ent) const;
  bool Member(AcDbObjectId id) const;
  long Length() const;
  long AsArray(AcDbObjectIdArray& ids) const;
  void AsAdsName(Adesk::LongPtr name[2]) const;
  int PushSSSetFirst();
  bool SubEntMarkerAt(long index, AcDbObjectId id, int& marker) const;
  int LastStatus() const { return m_nLastStatus; }
  // The mode text built for the last interactive selection.
  const CString& Mode() const { return m_strMode; }

  // Static: one value for all instances, not per selection.
  static CString s_strInputKWord;

 private:
  // The flag members are combined here; withPrompts tells the prompt-taking UserSelect forms apart
  // from the others.
  void SetFlags(bool withPrompts);
  int HandleResult(int result);
  void Clear();
  // Both halves of m_ss at zero mean no set is held; any nonzero half counts as one.
  bool IsInitialized() const { return m_ss[0] != 0 || m_ss[1] != 0; }
  // Fixed and Polygon are the shared paths behind the fixed-mode and point-list selection calls,
  // taking the mode text, the points and the filter.
  int Fixed(LPCTSTR mode, const void* a, const void* b, const resbuf* filter);
  int Polygon(LPCTSTR mode, const AcGePoint3dArray& points, const resbuf* filter);
  // Static so its address fits MoxKWordCallback, which carries no object pointer.
  static resbuf* KWordSSGet(const ACHAR* keyword);

  ads_name m_ss;
  // RTERROR until a call stores a status.
  int m_nLastStatus = RTERROR;
  bool m_bAllowDuplicates = false;
  bool m_bAllAtPickBox = false;
  bool m_bSingleOnly = false;
  bool m_bSingleWithLast = false;
  bool m_bFilterLockedLayers = false;
  bool m_bRejectNonCurrentSpace = false;
  bool m_bRejectPaperSpaceViewport = false;
  CString m_strMode;
  CString m_strKWords;
  // The default callback, replaced by SetKWordCallback.
  MoxKWordCallback m_pKWordCallback = &CMoxSSGet::KWordSSGet;
  MoxKWordCallback m_pOtherCallback = nullptr;
};
