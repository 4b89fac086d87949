#pragma once
// What a drawing file held for one object beyond what the database models: the groups in their
// order, each with the subclass it sat in, the objects the object reports to, and the records
// written with it (a block's begin and end, a polyline's vertices and its end). The drawing
// writer puts them back in place, so a drawing read and written loses nothing.
#include <atomic>
#include <string>
#include <utility>
#include <vector>

#include "cad/AcDbHandle.h"

struct CadKeptGroups {
  struct Group {
    std::string subclass;  // empty before any subclass marker (and in drawings without them)
    int code = 0;
    std::wstring value;
    int after = -1;  // the code of the group it followed in its subclass; -1 for the first
    // The record also held groups of this code that the host models and writes itself (a
    // dimension style's flags and its text fill colour are both 70): this one goes in beside
    // them, never over the host's value.
    bool beside = false;
  };
  struct Record {
    std::string type;
    AcDbHandle handle;
    std::vector<Group> groups;
  };
  // The record's name in the file (for an object the database has no class of its own for).
  std::string type;
  std::vector<AcDbHandle> reactors;
  std::vector<Group> groups;
  std::vector<Record> following;

  bool empty() const { return type.empty() && reactors.empty() && groups.empty() && following.empty(); }
};

// Shares one unchanging CadKeptGroups among the copies of an object (undo keeps copies); one
// word per object, as most objects of a drawing have none.
class CadKeptGroupsPtr {
 public:
  CadKeptGroupsPtr() = default;
  static CadKeptGroupsPtr make(CadKeptGroups value) {
    CadKeptGroupsPtr p;
    p.m_held = new Held{{1}, std::move(value)};
    return p;
  }
  CadKeptGroupsPtr(const CadKeptGroupsPtr& o) : m_held(o.m_held) {
    if (m_held) m_held->refs.fetch_add(1, std::memory_order_relaxed);
  }
  CadKeptGroupsPtr(CadKeptGroupsPtr&& o) noexcept : m_held(std::exchange(o.m_held, nullptr)) {}
  CadKeptGroupsPtr& operator=(CadKeptGroupsPtr o) noexcept {
    std::swap(m_held, o.m_held);
    return *this;
  }
  ~CadKeptGroupsPtr() {
    if (m_held && m_held->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete m_held;
  }
  const CadKeptGroups* get() const { return m_held ? &m_held->value : nullptr; }
  const CadKeptGroups* operator->() const { return get(); }
  const CadKeptGroups& operator*() const { return m_held->value; }
  explicit operator bool() const { return m_held != nullptr; }

 private:
  struct Held {
    std::atomic<int> refs;
    CadKeptGroups value;
  };
  Held* m_held = nullptr;
};

// What a drawing file held outside any object: its class records, and the tables the database
// has none of (each with its TABLE record first), written back as they came; and the sections
// the host has no reader for, each from its SECTION record to its ENDSEC.
struct CadKeptDrawingGroups {
  std::vector<CadKeptGroups::Record> classes;
  std::vector<CadKeptGroups> tables, sections;
};
