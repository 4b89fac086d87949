#include "CompTypeNode.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CatalogXmlUtils.h"
#include "StringUtils.h"

namespace {

// Names compare without regard to ASCII case.
inline wchar_t FoldAscii(wchar_t c) { return (c >= L'A' && c <= L'Z') ? static_cast<wchar_t>(c - L'A' + L'a') : c; }

// A hash that names differing only in ASCII case share: setting bit 5 of
// every character maps A-Z to a-z (and a few other characters onto each
// other, which only costs an extra comparison). Four characters at a time.
size_t FoldedHash(const CString& name) {
  const std::wstring_view text = name.View();
  static_assert(sizeof(wchar_t) == 4, "two characters to a 64-bit word");
  constexpr std::uint64_t kFold = 0x0000002000000020ULL;
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  const size_t n = text.size();
  const wchar_t* p = text.data();
  std::uint64_t h = 14695981039346656037ULL ^ n;
  size_t i = 0;
  for (; i + 4 <= n; i += 4) {
    std::uint64_t a, b;
    std::memcpy(&a, p + i, sizeof a);
    std::memcpy(&b, p + i + 2, sizeof b);
    // Two words folded into one product: a rotation keeps them apart.
    h = (h ^ (a | kFold) ^ std::rotl(b | kFold, 21)) * kMul;
    h ^= h >> 29;
  }
  for (; i < n; ++i) h = (h ^ (static_cast<std::uint64_t>(p[i]) | 0x20)) * 1099511628211ULL;
  return static_cast<size_t>(h ^ (h >> 32));
}

bool SameFolded(const CString& a, const CString& b) {
  const std::wstring_view x = a.View();
  const std::wstring_view y = b.View();
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i)
    if (FoldAscii(x[i]) != FoldAscii(y[i])) return false;
  return true;
}

}  // namespace

bool CCompTypeNode::IsValid() const {
  return m_eType != KTN::CompTypeNone && !m_strLayerName.IsEmpty() && m_nLayerColor >= 1 && m_nLayerColor <= 255;
}

const COneCompNode* CCompTypeNode::Find(const CString& name) const {
  for (const COneCompNode& n : m_vecNodes)
    if (n.GetName().CompareNoCase(name) == 0) return &n;
  return nullptr;
}

bool CCompTypeNode::FindNode(const CString& name, COneCompNode& node) const {
  const COneCompNode* found = Find(name);
  if (!found) return false;
  node = *found;
  return true;
}

bool CCompTypeNode::AddNode(const COneCompNode& node) {
  if (!node.IsValid() || Find(node.GetName())) return false;
  m_vecNodes.push_back(node);
  return true;
}

bool CCompTypeNode::ReplaceNode(const COneCompNode& node) {
  for (COneCompNode& n : m_vecNodes) {
    if (n.GetName().CompareNoCase(node.GetName()) == 0) {
      n = node;
      return true;
    }
  }
  return false;
}

bool CCompTypeNode::RemoveNode(const CString& name) {
  for (auto it = m_vecNodes.begin(); it != m_vecNodes.end(); ++it) {
    if (it->GetName().CompareNoCase(name) == 0) {
      m_vecNodes.erase(it);
      return true;
    }
  }
  return false;
}

int CCompTypeNode::GetNodes(std::vector<COneCompNode>& nodes, bool bSort) const {
  nodes = m_vecNodes;
  if (bSort) {
    std::stable_sort(nodes.begin(), nodes.end(), [](const COneCompNode& a, const COneCompNode& b) {
      return StringUtils::StrCompare(a.GetName(), b.GetName()) < 0;
    });
  }
  return static_cast<int>(nodes.size());
}

COneCompNode CCompTypeNode::GetDefaultCompNode() const { return COneCompNode(CString(), m_nLayerColor, m_dWidth); }

CString CCompTypeNode::CalcLayerName(const CString& name) const {
  CString layer;
  if (const COneCompNode* found = Find(name))
    layer.Format(L"%s_%s", m_strLayerName.GetString(), found->GetName().GetString());
  else if (!name.IsEmpty())
    layer.Format(L"%s_%s", m_strLayerName.GetString(), name.GetString());
  else
    layer = m_strLayerName;
  // The host refuses these characters in layer names.
  layer.Replace(L"*", L"\u00D7");
  layer.Replace(L":", L"\uFF1A");
  layer.Replace(L";", L"\uFF1B");
  layer.Replace(L",", L"\uFF0C");
  return layer;
}

UINT CCompTypeNode::CalcLayerColor(const CString& name) const {
  if (const COneCompNode* found = Find(name)) return found->GetLayerColor();
  return m_nLayerColor;
}

void CCompTypeNode::ExchangeMembers(CXTPPropExchangeSection& sec, int nLoading) {
  // A missing layer name reads as empty, a missing number as 0.
  CatalogXmlUtils::ExchangeRecordText(sec, L"LayerName", m_strLayerName);
  int type = static_cast<int>(m_eType);
  CatalogXmlUtils::ExchangeInt(sec, L"Type", type);
  // A type the catalogue does not know reads as none, which no lookup by a known type finds.
  m_eType =
      type >= KTN::CompTypePoint && type <= KTN::CompTypeAll ? static_cast<KTN::CompType>(type) : KTN::CompTypeNone;
  CatalogXmlUtils::ExchangeUInt(sec, L"LayerColor", m_nLayerColor);
  CatalogXmlUtils::ExchangeDouble(sec, L"Width", m_dWidth);

  CXTPPropExchangeEnumeratorPtr pEnum(sec->GetEnumerator(L"Item"));
  if (nLoading) {
    // The components read so far are the first `count`; the components held
    // before are read over in place, so reading a catalogue again reuses
    // their text buffers, and what is left of them goes at the end.
    // AddNode's rules (an empty or repeated name is dropped). The names kept
    // so far are found again through a small open-addressing table, so that
    // large catalogues load quickly; the table is kept at most an eighth
    // full, so that a look-up nearly always meets an empty slot at once.
    size_t count = 0;
    std::vector<size_t> hashes;
    hashes.reserve(m_vecNodes.size());
    constexpr size_t kSpread = 8;
    size_t tableSize = 64;
    while (tableSize < kSpread * m_vecNodes.size()) tableSize *= 2;
    // A slot holds the index of a name plus one; 0 is an empty slot.
    std::vector<std::uint32_t> table(tableSize);
    for (POSITION pos = pEnum->GetPosition(); pos;) {
      CXTPPropExchangeSection item(pEnum->GetNext(pos));
      if (count == m_vecNodes.size()) m_vecNodes.emplace_back();
      COneCompNode& node = m_vecNodes[count];
      node.ExchangeMembers(item, 1);
      if (!node.IsValid()) continue;  // its place serves the next component
      if (kSpread * (count + 1) > table.size()) {
        std::vector<std::uint32_t> bigger(table.size() * 2);
        for (std::uint32_t entry : table) {
          if (entry == 0) continue;
          size_t slot = hashes[entry - 1] & (bigger.size() - 1);
          while (bigger[slot] != 0) slot = (slot + 1) & (bigger.size() - 1);
          bigger[slot] = entry;
        }
        table.swap(bigger);
      }
      const size_t hash = FoldedHash(node.GetName());
      size_t slot = hash & (table.size() - 1);
      bool repeated = false;
      for (; table[slot] != 0; slot = (slot + 1) & (table.size() - 1)) {
        const size_t other = table[slot] - 1;
        if (hashes[other] == hash && SameFolded(m_vecNodes[other].GetName(), node.GetName())) {
          repeated = true;
          break;
        }
      }
      if (repeated) continue;
      table[slot] = static_cast<std::uint32_t>(count + 1);
      hashes.push_back(hash);
      ++count;
    }
    m_vecNodes.erase(m_vecNodes.begin() + static_cast<std::ptrdiff_t>(count), m_vecNodes.end());
    return;
  }
  POSITION pos = pEnum->GetPosition(static_cast<DWORD>(m_vecNodes.size()));
  for (COneCompNode& node : m_vecNodes) {
    CXTPPropExchangeSection item(pEnum->GetNext(pos));
    node.ExchangeMembers(item, 0);
  }
}
