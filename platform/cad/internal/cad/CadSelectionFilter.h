#pragma once
// A filter list in the host's form (group codes, "-4" logic and relational operators, "-3"
// extended data) read once and then asked about many entities. Each wildcard is read once,
// and names shared by many entities (a type, a layer, a linetype, a block, a text style) are
// matched once per name during the filter's life: build one per selection.
#include "cad/CadApi.h"
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "cad/AcDbDatabase.h"
#include "cad/AcDbStub.h"
#include "CadSelectionPattern.h"

class AcDbEntity;

class KTN_CAD_API CadSelectionFilter {
 public:
  explicit CadSelectionFilter(const resbuf* filter);
  CadSelectionFilter(const CadSelectionFilter&) = delete;
  CadSelectionFilter& operator=(const CadSelectionFilter&) = delete;
  // True when the entity passes (an empty filter passes every entity).
  bool matches(const AcDbEntity* e);
  // Whether the filter asks about nothing but the type and the layer (an empty one: yes).
  bool asksTypeAndLayerOnly() const { return m_typeAndLayerOnly; }
  // For such a filter: whether an entity of the class on the layer (its slot) passes.
  bool matches(const AcRxClass* type, const AcDbStub* layer);

 private:
  enum class Logic { And, Or, Xor, Not };
  enum class Op { Eq, Ne, Lt, Le, Gt, Ge, Any, None };
  struct Node {
    bool group = false;
    Logic logic = Logic::And;
    std::vector<Node> children;
    const resbuf* item = nullptr;
    Op op = Op::Eq;
    int pattern = -1;  // into m_patterns, for items that match text
    int cache = -1;    // into m_caches, for items that match a shared name
  };
  Node compile(const resbuf*& rb, Logic logic);
  Node compileItem(const resbuf* item, const std::wstring& op);
  bool eval(const Node& n, const AcDbEntity* e);
  bool eval(const Node& n, const AcRxClass* type, const AcDbStub* layer);
  static bool asksTypeAndLayerOnly(const Node& n);
  bool evalItem(const Node& n, const AcDbEntity* e);
  bool text(const Node& n, const wchar_t* s) const;
  bool sharedName(const Node& n, const void* key, const wchar_t* name);
  bool recordName(const Node& n, AcDbObjectId id, const wchar_t* empty);

  Node m_root;
  bool m_typeAndLayerOnly = false;
  std::vector<std::unique_ptr<CadSelectionPattern>> m_patterns;
  // Each shared-name item's answers by key; entities come in runs of one type and one layer,
  // so the last key asked is kept apart and checked first.
  struct NameCache {
    const void* lastKey = nullptr;
    bool lastHit = false;
    std::unordered_map<const void*, bool> hits;
  };
  std::vector<NameCache> m_caches;
};
