/*
 * Exercises the MFC-style containers: growable arrays, string arrays, string maps and lists walked
 * by POSITION. The tests pin index shifts on insert and remove, zero filling on growth, copies
 * that outlive their source, case-sensitive keys, a fixed iteration order and list walks in both
 * directions.
 */
#include <win/Platform.h>

#include <gtest/gtest.h>

TEST(CArrayTest, GrowInsertRemove) {
  CArray<int, int> a;
  EXPECT_EQ(a.Add(1), 0);
  EXPECT_EQ(a.Add(3), 1);
  // Inserting at 1 shifts 3 up, giving 1 2 3.
  a.InsertAt(1, 2);
  // Inserting two 9s at index 3 appends them: 1 2 3 9 9, size 5.
  a.InsertAt(3, 9, 2);
  ASSERT_EQ(a.GetSize(), 5);
  EXPECT_EQ(a[1], 2);
  EXPECT_EQ(a[4], 9);
  // Removing two from index 3 leaves 1 2 3, so the upper bound is 2.
  a.RemoveAt(3, 2);
  EXPECT_EQ(a.GetUpperBound(), 2);
  // Setting index 5 grows the array and fills indexes 3 and 4 with zero, size 6.
  a.SetAtGrow(5, 7);
  EXPECT_EQ(a.GetSize(), 6);
  EXPECT_EQ(a[4], 0);
  CArray<int, int> b;
  b.Add(-1);
  // Inserting a whole array at 0 puts a's six elements before -1, which ends at index 6.
  b.InsertAt(0, &a);
  EXPECT_EQ(b.GetSize(), 7);
  EXPECT_EQ(b[6], -1);
  // Append returns the index of the first added element, 7, the size before appending.
  EXPECT_EQ(b.Append(a), 7);
  EXPECT_EQ(b.GetSize(), 13);
}

TEST(CStringArrayTest, TakesLiteralsAndCopies) {
  CStringArray a;
  a.Add(L"墙");
  a.Add(CString(L"梁"));
  a.InsertAt(0, L"柱");
  CStringArray b;
  // Copy must leave b independent: clearing a afterwards still leaves b its three strings.
  b.Copy(a);
  a.RemoveAll();
  ASSERT_EQ(b.GetSize(), 3);
  // The InsertAt at 0 put 柱 first, so the order is 柱 墙 梁.
  EXPECT_EQ(b[0], L"柱");
  EXPECT_EQ(b.GetAt(2), L"梁");
}

TEST(CMapTest, LookupOverwriteRemoveAndIterate) {
  CMapStringToString m;
  m.SetAt(L"B", L"2");
  m.SetAt(L"A", L"1");
  m[L"C"] = L"3";
  // Setting an existing key replaces its value instead of adding a second entry.
  m.SetAt(L"B", L"22");
  CString v;
  EXPECT_TRUE(m.Lookup(L"B", v));
  EXPECT_EQ(v, L"22");
  EXPECT_FALSE(m.Lookup(L"b", v));  // keys keep their case
  EXPECT_TRUE(m.RemoveKey(L"A"));
  EXPECT_FALSE(m.RemoveKey(L"A"));
  std::vector<CString> keys;
  // The walk ends when GetNextAssoc sets pos to null after the last entry.
  POSITION pos = m.GetStartPosition();
  while (pos) {
    CString k, val;
    m.GetNextAssoc(pos, k, val);
    keys.push_back(k);
  }
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0], L"B");
  EXPECT_EQ(keys[1], L"C");
  // The copy must own its entries, since m is cleared right after.
  CMapStringToString copy(m);
  m.RemoveAll();
  EXPECT_EQ(copy.GetCount(), 2);
  EXPECT_TRUE(m.IsEmpty());
  EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(CListTest, PositionsWalkBothWays) {
  CStringList l;
  l.AddTail(L"b");
  l.AddHead(L"a");
  POSITION c = l.AddTail(L"c");
  l.InsertBefore(c, L"bb");
  std::vector<CString> fwd;
  // GetNext returns the element at p and moves p on, to null after the tail.
  for (POSITION p = l.GetHeadPosition(); p;) fwd.push_back(l.GetNext(p));
  ASSERT_EQ(fwd.size(), 4u);
  // InsertBefore c placed bb third: a b bb c.
  EXPECT_EQ(fwd[2], L"bb");
  l.RemoveAt(l.Find(L"bb"));
  std::vector<CString> back;
  // GetPrev walks from the tail back to null past the head.
  for (POSITION p = l.GetTailPosition(); p;) back.push_back(l.GetPrev(p));
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0], L"c");
  EXPECT_EQ(l.RemoveHead(), L"a");
  EXPECT_EQ(l.GetCount(), 2);
  // FindIndex is zero-based: after removing a, index 1 holds c.
  EXPECT_EQ(l.GetAt(l.FindIndex(1)), L"c");
}
