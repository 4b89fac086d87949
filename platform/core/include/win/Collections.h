// The MFC collections the suite uses: CArray and its typed forms, CMap and
// its typed forms, CList. Semantics follow MFC (indexes, SetSize growth,
// POSITION iteration); maps iterate in insertion order.
#pragma once

#include <win/String.h>

#include <algorithm>
#include <list>
#include <unordered_map>
#include <vector>

// POSITION is an opaque pointer. CMap casts the addresses of its list elements to it, CList the
// addresses of its nodes, and null marks the end of an iteration.
struct __POSITION {};
typedef __POSITION* POSITION;
#define BEFORE_START_POSITION ((POSITION)-1L)

// A wrapper over std::vector with INT_PTR indexes. GetAt and SetAt check bounds only through
// ASSERT.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray {
 public:
  CArray() = default;
  CArray(const CArray&) = default;
  CArray& operator=(const CArray&) = default;
  CArray(CArray&&) noexcept = default;
  CArray& operator=(CArray&&) noexcept = default;
  virtual ~CArray() = default;

  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_data.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  BOOL IsEmpty() const { return m_data.empty(); }
  INT_PTR GetUpperBound() const { return GetSize() - 1; }
  // growBy is ignored. A size of zero or less empties the array, and a larger size appends
  // value-initialized elements: SetSize(3) on two elements adds one TYPE().
  void SetSize(INT_PTR newSize, INT_PTR growBy = -1) {
    (void)growBy;
    m_data.resize(newSize > 0 ? static_cast<size_t>(newSize) : 0);
  }
  void RemoveAll() { m_data.clear(); }

  const TYPE& GetAt(INT_PTR i) const {
    ASSERT(i >= 0 && i < GetSize());
    return m_data[static_cast<size_t>(i)];
  }
  TYPE& GetAt(INT_PTR i) {
    ASSERT(i >= 0 && i < GetSize());
    return m_data[static_cast<size_t>(i)];
  }
  void SetAt(INT_PTR i, ARG_TYPE e) {
    ASSERT(i >= 0 && i < GetSize());
    m_data[static_cast<size_t>(i)] = e;
  }
  const TYPE& operator[](INT_PTR i) const { return GetAt(i); }
  TYPE& operator[](INT_PTR i) { return GetAt(i); }

  // An index past the end first grows the array to i+1. SetAtGrow(5, e) on two elements leaves
  // indexes 2 to 4 default and puts e at 5.
  void SetAtGrow(INT_PTR i, ARG_TYPE e) {
    ASSERT(i >= 0);
    if (i >= GetSize()) m_data.resize(static_cast<size_t>(i) + 1);
    m_data[static_cast<size_t>(i)] = e;
  }
  INT_PTR Add(ARG_TYPE e) {
    m_data.push_back(e);
    return GetSize() - 1;
  }
  // Returns the old size, which is the index where src's first element now stands.
  INT_PTR Append(const CArray& src) {
    INT_PTR old = GetSize();
    m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
    return old;
  }
  void Copy(const CArray& src) {
    if (&src != this) m_data = src.m_data;
  }
  // An index past the end first pads with default elements: InsertAt(4, e, 2) on two elements
  // leaves indexes 2 and 3 default and puts e at 4 and 5. TYPE(e) is copied before the insert, so
  // an e that refers into this array is read before elements move.
  void InsertAt(INT_PTR i, ARG_TYPE e, INT_PTR count = 1) {
    ASSERT(i >= 0 && count >= 0);
    if (i > GetSize()) m_data.resize(static_cast<size_t>(i));
    m_data.insert(m_data.begin() + i, static_cast<size_t>(count), TYPE(e));
  }
  // src's elements are copied first, so inserting an array into itself does not read from a vector
  // that the insert is changing.
  void InsertAt(INT_PTR start, const CArray* src) {
    ASSERT(src && start >= 0);
    if (start > GetSize()) m_data.resize(static_cast<size_t>(start));
    std::vector<TYPE> copy = src->m_data;
    m_data.insert(m_data.begin() + start, copy.begin(), copy.end());
  }
  // Apart from the ASSERT, a start outside the array or a count of zero or less does nothing, and
  // the count is cut at the end: RemoveAt(3, 10) on five elements removes indexes 3 and 4.
  void RemoveAt(INT_PTR i, INT_PTR count = 1) {
    ASSERT(i >= 0 && count >= 0 && i + count <= GetSize());
    if (i < 0 || count <= 0 || i >= GetSize()) return;
    INT_PTR last = std::min<INT_PTR>(i + count, GetSize());
    m_data.erase(m_data.begin() + i, m_data.begin() + last);
  }

  // Iteration for range-for in tests and new code.
  typename std::vector<TYPE>::iterator begin() { return m_data.begin(); }
  typename std::vector<TYPE>::iterator end() { return m_data.end(); }
  typename std::vector<TYPE>::const_iterator begin() const { return m_data.begin(); }
  typename std::vector<TYPE>::const_iterator end() const { return m_data.end(); }

 protected:
  std::vector<TYPE> m_data;
};

// The using-declarations keep the CString overloads visible next to the wide-string ones, which
// build a CString and forward to them.
class CStringArray : public CArray<CString, const CString&> {
 public:
  using CArray<CString, const CString&>::Add;
  using CArray<CString, const CString&>::SetAt;
  using CArray<CString, const CString&>::InsertAt;
  INT_PTR Add(const wchar_t* text) { return CArray::Add(CString(text)); }
  void SetAt(INT_PTR i, const wchar_t* text) { CArray::SetAt(i, CString(text)); }
  void InsertAt(INT_PTR i, const wchar_t* text, INT_PTR count = 1) { CArray::InsertAt(i, CString(text), count); }
};

typedef CArray<UINT, UINT> CUIntArray;
typedef CArray<DWORD, DWORD> CDWordArray;

// Hash of map keys as MFC's HashKey would see them.
template <class KEY>
struct KtnMapHash {
  // Forwards to std::hash, so every KEY used in a CMap needs a std::hash specialization.
  size_t operator()(const KEY& k) const { return std::hash<KEY>()(k); }
};

// Entries live in a std::list, which keeps insertion order, and an unordered_map maps each key to
// its list element. List iterators stay valid when other elements are added or erased, so the two
// structures always hold the same keys.
template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap {
 public:
  CMap() = default;
  // The copy is rebuilt through SetAt in the other map's order rather than copied member by
  // member. The other map's index points into that map's list, so it cannot be copied.
  CMap(const CMap& other) { *this = other; }
  CMap& operator=(const CMap& other) {
    if (this != &other) {
      RemoveAll();
      for (const auto& a : other.m_items) SetAt(a.key, a.value);
    }
    return *this;
  }
  virtual ~CMap() = default;

  INT_PTR GetCount() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetSize() const { return GetCount(); }
  BOOL IsEmpty() const { return m_items.empty(); }

  // The key is first converted with KEY(key), for example a const wchar_t* into a CString; the
  // value is copied out.
  BOOL Lookup(ARG_KEY key, VALUE& value) const {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    value = it->second->value;
    return TRUE;
  }
  // A missing key is appended at the end of the order with a value-initialized VALUE, so reading a
  // missing key through [] adds it. An existing key keeps its place when it is assigned.
  VALUE& operator[](ARG_KEY key) {
    KEY k(key);
    auto it = m_index.find(k);
    if (it != m_index.end()) return it->second->value;
    m_items.push_back(Assoc{k, VALUE()});
    auto last = std::prev(m_items.end());
    m_index.emplace(k, last);
    return last->value;
  }
  void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
  // FALSE for an absent key. Only a position that points at the erased entry becomes invalid.
  BOOL RemoveKey(ARG_KEY key) {
    auto it = m_index.find(KEY(key));
    if (it == m_index.end()) return FALSE;
    m_items.erase(it->second);
    m_index.erase(it);
    return TRUE;
  }
  void RemoveAll() {
    m_index.clear();
    m_items.clear();
  }

  // POSITION iteration in insertion order.
  POSITION GetStartPosition() const { return m_items.empty() ? nullptr : ToPos(&m_items.front()); }
  // pos must come from GetStartPosition or an earlier call, and its entry must still be in the
  // map. Assoc has no link to the next entry, so the next one is found by looking the key up in
  // m_index and stepping its list iterator. pos becomes null after the last entry.
  void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const {
    const Assoc* a = reinterpret_cast<const Assoc*>(pos);
    ASSERT(a);
    key = a->key;
    value = a->value;
    auto it = m_index.find(a->key);
    auto next = std::next(it->second);
    pos = next == m_items.end() ? nullptr : ToPos(&*next);
  }

 private:
  struct Assoc {
    KEY key;
    VALUE value;
  };
  static POSITION ToPos(const Assoc* a) { return reinterpret_cast<POSITION>(const_cast<Assoc*>(a)); }

  // m_items fixes the iteration order; m_index is used for lookup.
  std::list<Assoc> m_items;
  std::unordered_map<KEY, typename std::list<Assoc>::iterator, KtnMapHash<KEY>> m_index;
};

typedef CMap<CString, const wchar_t*, CString, const wchar_t*> CMapStringToString;

// A doubly linked list of heap nodes, with POSITION as a node address. Every insert and removal
// keeps m_count in step with the number of nodes.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CList {
 public:
  CList() = default;
  // A copy appends the other list's elements in order; the destructor frees every node through
  // RemoveAll.
  CList(const CList& other) { AddTail(&other); }
  CList& operator=(const CList& other) {
    if (this != &other) {
      RemoveAll();
      AddTail(&other);
    }
    return *this;
  }
  virtual ~CList() { RemoveAll(); }

  INT_PTR GetCount() const { return m_count; }
  INT_PTR GetSize() const { return m_count; }
  BOOL IsEmpty() const { return m_count == 0; }

  TYPE& GetHead() {
    ASSERT(m_head);
    return m_head->data;
  }
  const TYPE& GetHead() const {
    ASSERT(m_head);
    return m_head->data;
  }
  TYPE& GetTail() {
    ASSERT(m_tail);
    return m_tail->data;
  }
  const TYPE& GetTail() const {
    ASSERT(m_tail);
    return m_tail->data;
  }
  // A null position makes InsertBefore add at the head and InsertAfter add at the tail, so both
  // work on an empty list.
  POSITION AddHead(ARG_TYPE e) { return InsertBefore(ToPos(m_head), e); }
  POSITION AddTail(ARG_TYPE e) { return InsertAfter(ToPos(m_tail), e); }
  void AddTail(const CList* other) {
    for (Node* n = other->m_head; n; n = n->next) AddTail(n->data);
  }
  // Walks the other list from tail to head so its elements keep their order at the front: adding
  // [a,b] to [c] gives [a,b,c].
  void AddHead(const CList* other) {
    for (Node* n = other->m_tail; n; n = n->prev) AddHead(n->data);
  }
  TYPE RemoveHead() {
    ASSERT(m_head);
    TYPE v = m_head->data;
    RemoveAt(ToPos(m_head));
    return v;
  }
  TYPE RemoveTail() {
    ASSERT(m_tail);
    TYPE v = m_tail->data;
    RemoveAt(ToPos(m_tail));
    return v;
  }
  void RemoveAll() {
    Node* n = m_head;
    while (n) {
      Node* next = n->next;
      delete n;
      n = next;
    }
    m_head = m_tail = nullptr;
    m_count = 0;
  }

  POSITION GetHeadPosition() const { return ToPos(m_head); }
  POSITION GetTailPosition() const { return ToPos(m_tail); }
  TYPE& GetNext(POSITION& pos) {
    Node* n = ToNode(pos);
    pos = ToPos(n->next);
    return n->data;
  }
  const TYPE& GetNext(POSITION& pos) const {
    Node* n = ToNode(pos);
    pos = ToPos(n->next);
    return n->data;
  }
  TYPE& GetPrev(POSITION& pos) {
    Node* n = ToNode(pos);
    pos = ToPos(n->prev);
    return n->data;
  }
  const TYPE& GetPrev(POSITION& pos) const {
    Node* n = ToNode(pos);
    pos = ToPos(n->prev);
    return n->data;
  }
  TYPE& GetAt(POSITION pos) { return ToNode(pos)->data; }
  const TYPE& GetAt(POSITION pos) const { return ToNode(pos)->data; }
  void SetAt(POSITION pos, ARG_TYPE e) { ToNode(pos)->data = e; }
  // Each conditional picks which pointer to relink, the neighbour's link or m_head/m_tail at an
  // end. pos must be a node of this list.
  void RemoveAt(POSITION pos) {
    Node* n = ToNode(pos);
    ASSERT(n);
    (n->prev ? n->prev->next : m_head) = n->next;
    (n->next ? n->next->prev : m_tail) = n->prev;
    delete n;
    --m_count;
  }
  // A null pos inserts at the head and also sets m_tail when the list was empty. Otherwise the new
  // node goes before at, and m_head moves when at was the head.
  POSITION InsertBefore(POSITION pos, ARG_TYPE e) {
    Node* at = ToNode(pos);
    Node* n = new Node{TYPE(e), nullptr, nullptr};
    if (!at) {
      n->next = m_head;
      if (m_head) m_head->prev = n;
      m_head = n;
      if (!m_tail) m_tail = n;
    } else {
      n->next = at;
      n->prev = at->prev;
      (at->prev ? at->prev->next : m_head) = n;
      at->prev = n;
    }
    ++m_count;
    return ToPos(n);
  }
  // Mirrors InsertBefore: null means the tail, and m_tail moves when at was the tail.
  POSITION InsertAfter(POSITION pos, ARG_TYPE e) {
    Node* at = ToNode(pos);
    Node* n = new Node{TYPE(e), nullptr, nullptr};
    if (!at) {
      n->prev = m_tail;
      if (m_tail) m_tail->next = n;
      m_tail = n;
      if (!m_head) m_head = n;
    } else {
      n->prev = at;
      n->next = at->next;
      (at->next ? at->next->prev : m_tail) = n;
      at->next = n;
    }
    ++m_count;
    return ToPos(n);
  }
  // The search begins after startAfter, or at the head when it is null, and returns the first node
  // whose data == value, or null.
  POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
    Node* n = startAfter ? ToNode(startAfter)->next : m_head;
    for (; n; n = n->next)
      if (n->data == value) return ToPos(n);
    return nullptr;
  }
  // An index outside 0..count-1 gives null; otherwise the list is walked that many steps from the
  // head.
  POSITION FindIndex(INT_PTR index) const {
    if (index < 0 || index >= m_count) return nullptr;
    Node* n = m_head;
    while (index-- > 0) n = n->next;
    return ToPos(n);
  }

 private:
  struct Node {
    TYPE data;
    Node* next;
    Node* prev;
  };
  static POSITION ToPos(Node* n) { return reinterpret_cast<POSITION>(n); }
  static Node* ToNode(POSITION p) { return reinterpret_cast<Node*>(p); }

  Node* m_head = nullptr;
  Node* m_tail = nullptr;
  INT_PTR m_count = 0;
};

// With ARG_TYPE const wchar_t*, the adding and setting calls take wide strings and build each
// CString through TYPE(e).
typedef CList<CString, const wchar_t*> CStringList;
