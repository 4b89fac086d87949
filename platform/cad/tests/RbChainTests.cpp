#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "cad/CadRbChain.h"

namespace {

// A chain as text, one item a line, every value spelled out: two chains are equal when these are.
std::string describe(const resbuf* r) {
  std::string s;
  for (; r; r = r->rbnext) {
    s += std::to_string(r->restype) + ":";
    const auto& v = r->resval;
    switch (cadValueKind(r->restype)) {
      case CadValueKind::Real:
        s += std::to_string(v.rreal);
        break;
      case CadValueKind::Point:
        s += std::to_string(v.rpoint[0]) + "," + std::to_string(v.rpoint[1]) + "," + std::to_string(v.rpoint[2]);
        break;
      case CadValueKind::Short:
        s += std::to_string(v.rint);
        break;
      case CadValueKind::Long:
        s += std::to_string(v.rlong);
        break;
      case CadValueKind::Int64:
        s += std::to_string(v.mnInt64);
        break;
      case CadValueKind::Name:
        s += std::to_string(v.rlname[0]) + "," + std::to_string(v.rlname[1]);
        break;
      case CadValueKind::String:
        if (!v.rstring) {
          s += "(none)";
          break;
        }
        for (const ACHAR* c = v.rstring; *c; ++c) s += "U" + std::to_string((unsigned long)*c);
        break;
      case CadValueKind::Binary:
        s += "[" + std::to_string(v.rbinary.clen) + "]";
        for (short i = 0; i < v.rbinary.clen; ++i) s += std::to_string((unsigned char)v.rbinary.buf[i]) + " ";
        break;
      case CadValueKind::None:
        break;
    }
    s += "\n";
  }
  return s;
}

std::string describe(const CadRbChain& c) {
  std::string s;
  c.forEach([&](const resbuf* r) {
    resbuf one = *r;
    one.rbnext = nullptr;
    s += describe(&one);
  });
  return s;
}

// One item of every kind of value a chain holds, texts in every width.
resbuf* everyKind() {
  const double point[3] = {1, 2, 3};
  std::wstring longText(300, L'长');
  longText += L"\U0001F600 end";
  resbuf* chain = acutBuildList(1001, L"KTN_QUANTITY", 1000, L"墙体", 1000, L"", 1000, L"café \U0001F600", 1000,
                                longText.c_str(), 1000, std::wstring(100, L'a').c_str(), 1040, -2.5, 1010, point, 1070,
                                -7, 1071, 123456789, 1002, L"{", 1002, L"}", 0);
  // A binary chunk with a zero byte, one empty, an int64, an entity name and a text of none.
  resbuf* tail = chain;
  while (tail->rbnext) tail = tail->rbnext;
  auto add = [&](resbuf* r) {
    tail->rbnext = r;
    tail = r;
  };
  resbuf* bin = acutNewRb(1004);
  bin->resval.rbinary.clen = 4;
  bin->resval.rbinary.buf = static_cast<char*>(std::malloc(4));
  std::memcpy(bin->resval.rbinary.buf, "\x01\x00\xFF\x7F", 4);
  add(bin);
  resbuf* empty = acutNewRb(1004);
  empty->resval.rbinary.clen = 0;
  empty->resval.rbinary.buf = nullptr;
  add(empty);
  resbuf* big = acutNewRb(160);
  big->resval.mnInt64 = -(1LL << 40);
  add(big);
  resbuf* name = acutNewRb(-1);
  name->resval.rlname[0] = 0x1234;
  name->resval.rlname[1] = 0;
  add(name);
  resbuf* none = acutNewRb(1000);
  none->resval.rstring = nullptr;
  add(none);
  return chain;
}

}  // namespace

TEST(RbChain, ACopyKeepsEveryValueThroughEveryWayOfReadingIt) {
  resbuf* original = everyKind();
  const std::string want = describe(original);
  ASSERT_NE(want.find("U128512"), std::string::npos);  // a character outside the BMP is in it

  CadRbChain packed = CadRbChain::packedCopy(original);
  EXPECT_FALSE(packed.empty());
  EXPECT_EQ(describe(packed), want);  // read item by item
  EXPECT_EQ(describe(packed.head()), want);
  EXPECT_EQ(packed.head(), packed.head());  // laid out once, then kept
  EXPECT_EQ(describe(packed), want);        // and still read the same way

  resbuf* loose = packed.copy();
  EXPECT_EQ(describe(loose), want);
  acutRelRb(loose);

  CadRbChain copied(packed), assigned;
  assigned = packed;
  CadRbChain fromLoose(cadCopyRbChain(original));
  CadRbChain copyOfLoose(fromLoose);
  for (const CadRbChain* c : {&copied, &assigned, &fromLoose, &copyOfLoose}) {
    EXPECT_EQ(describe(*c), want);
    EXPECT_EQ(describe(c->head()), want);
  }

  CadRbChain moved(std::move(copied));
  EXPECT_TRUE(copied.empty());
  EXPECT_EQ(describe(moved.head()), want);

  // Released, the chain is the caller's loose buffers; the chain is then empty.
  resbuf* taken = assigned.release();
  EXPECT_TRUE(assigned.empty());
  EXPECT_EQ(assigned.head(), nullptr);
  EXPECT_EQ(describe(taken), want);
  acutRelRb(taken);
  acutRelRb(original);
}

TEST(RbChain, ChangingACopyChangesItAlone) {
  resbuf* original = acutBuildList(1001, L"APP", 1000, L"一", 0);
  CadRbChain a = CadRbChain::packedCopy(original);
  const resbuf* view = a.head();
  CadRbChain b(a);
  b.append(acutBuildList(1000, L"二", 0));
  EXPECT_EQ(describe(a), describe(original));
  EXPECT_EQ(a.head(), view);
  resbuf* want = acutBuildList(1001, L"APP", 1000, L"一", 1000, L"二", 0);
  EXPECT_EQ(describe(b), describe(want));
  EXPECT_EQ(describe(b.head()), describe(want));

  // Assigning over a chain laid out, and resetting one, drop what it held.
  a = b;
  EXPECT_EQ(describe(a.head()), describe(want));
  a.reset(acutBuildList(1070, 5, 0));
  EXPECT_EQ(describe(a), "1070:5\n");
  a.reset();
  EXPECT_TRUE(a.empty());
  CadRbChain none = CadRbChain::packedCopy(nullptr);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.head(), nullptr);
  EXPECT_EQ(none.copy(), nullptr);
  acutRelRb(want);
  acutRelRb(original);
}

TEST(RbChain, ReadersOfOneChainAtOnceShareOneLayout) {
  resbuf* original = everyKind();
  const std::string want = describe(original);
  for (int round = 0; round < 20; ++round) {
    CadRbChain c = CadRbChain::packedCopy(original);
    std::vector<const resbuf*> seen(4);
    std::vector<std::string> texts(4);
    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
      readers.emplace_back([&, t] {
        seen[t] = c.head();
        texts[t] = describe(c);
      });
    for (auto& r : readers) r.join();
    for (int t = 0; t < 4; ++t) {
      EXPECT_EQ(seen[t], seen[0]);
      EXPECT_EQ(texts[t], want);
    }
  }
  acutRelRb(original);
}

TEST(RbChain, TheSameItemsPackedAgainShareOneBlockThatOutlivesEachHolder) {
  resbuf* record = acutBuildList(1001, L"APP", 1000, L"框架柱", 1040, 2.5, 1070, 3, 0);
  resbuf* other = acutBuildList(1001, L"APP", 1000, L"框架柱", 1040, 2.5, 1070, 4, 0);
  const std::string want = describe(record), wantOther = describe(other);
  struct Case {
    const char* what;
    resbuf* first;
    resbuf* second;
    bool shared;
  } cases[] = {
      {"the same items", record, record, true},
      {"a value apart", record, other, false},
      {"back to the first after another", other, record, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto* a = new CadRbChain(CadRbChain::packedShared(c.first));
    CadRbChain b = CadRbChain::packedShared(c.second);
    EXPECT_EQ(a->sharesWith(b), c.shared);
    EXPECT_EQ(describe(*a), describe(c.first));
    EXPECT_EQ(describe(b.head()), describe(c.second));
    // The first holder goes; the second still reads its items.
    delete a;
    EXPECT_EQ(describe(b), describe(c.second));
    EXPECT_EQ(describe(b.head()), describe(c.second));
  }
  // A copy shares the block; changing either leaves the other as it was.
  CadRbChain a = CadRbChain::packedShared(record);
  CadRbChain copy(a), assigned;
  assigned = a;
  EXPECT_TRUE(copy.sharesWith(a) && assigned.sharesWith(a));
  copy.append(acutBuildList(1000, L"加", 0));
  assigned.reset(acutBuildList(1070, 9, 0));
  EXPECT_FALSE(copy.sharesWith(a));
  EXPECT_EQ(describe(a), want);
  EXPECT_EQ(describe(assigned), "1070:9\n");
  EXPECT_EQ(describe(copy).substr(0, want.size()), want);
  // Copies made and dropped on many threads at once leave the block whole.
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        CadRbChain c(a);
        CadRbChain d = CadRbChain::packedShared(record);
        if (i % 500 == 0) EXPECT_EQ(describe(d), want);
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(describe(a.head()), want);
  EXPECT_EQ(describe(CadRbChain::packedShared(other)), wantOther);
  acutRelRb(record);
  acutRelRb(other);
}

// A chain packed right after another shares its block only when every item is the same: any
// value, type, width or length apart, one item more or fewer, gives a block of its own.
TEST(RbChain, APackedChainSharesTheLastBlockOnlyWhenEveryItemIsTheSame) {
  // The item of a code with a text or a value (the first of its code from `from`).
  auto itemOf = [](resbuf* chain, int code, int from = 0) {
    for (resbuf* r = chain; r; r = r->rbnext)
      if (r->restype == code && from-- == 0) return r;
    return static_cast<resbuf*>(nullptr);
  };
  auto text = [](resbuf* r, const wchar_t* t) { cadSetRbString(r, t); };
  struct Case {
    const char* what;
    std::function<void(resbuf*)> change;
    bool same;
  } cases[] = {
      {"the same items", [](resbuf*) {}, true},
      {"a real of another sign", [&](resbuf* c) { itemOf(c, 1040)->resval.rreal = 2.5; }, false},
      {"a shorter text", [&](resbuf* c) { text(itemOf(c, 1000), L"墙"); }, false},
      {"a longer text", [&](resbuf* c) { text(itemOf(c, 1000), L"墙体墙"); }, false},
      {"an empty text of none", [&](resbuf* c) { acutDelString(itemOf(c, 1000, 1)->resval.rstring); }, false},
      {"a text of none empty", [&](resbuf* c) { text(itemOf(c, 1000, 5), L""); }, false},
      {"a one-byte text, its last letter", [&](resbuf* c) { text(itemOf(c, 1000, 4), (std::wstring(99, L'a') + L"b").c_str()); }, false},
      {"a wide text, its last character", [&](resbuf* c) { text(itemOf(c, 1000, 2), L"café \U0001F601"); }, false},
      {"a one-byte text made wide", [&](resbuf* c) { text(itemOf(c, 1000, 4), (std::wstring(99, L'a') + L"墙").c_str()); }, false},
      {"a byte of binary data", [&](resbuf* c) { itemOf(c, 1004)->resval.rbinary.buf[3] = 0x7E; }, false},
      {"binary data shorter", [&](resbuf* c) { itemOf(c, 1004)->resval.rbinary.clen = 3; }, false},
      {"a point's last coordinate", [&](resbuf* c) { itemOf(c, 1010)->resval.rpoint[2] = 4; }, false},
      {"a short", [&](resbuf* c) { itemOf(c, 1070)->resval.rint = -8; }, false},
      {"a long", [&](resbuf* c) { itemOf(c, 1071)->resval.rlong = 123456788; }, false},
      {"an int64", [&](resbuf* c) { itemOf(c, 160)->resval.mnInt64 += 1; }, false},
      {"an entity name", [&](resbuf* c) { itemOf(c, -1)->resval.rlname[1] = 1; }, false},
      {"a type", [&](resbuf* c) { itemOf(c, 1002)->restype = 1000; }, false},
      {"one item more", [&](resbuf* c) { itemOf(c, 1000, 5)->rbnext = acutBuildList(1070, 1, 0); }, false},
      {"one item fewer",
       [&](resbuf* c) {
         resbuf* name = itemOf(c, -1);
         acutRelRb(name->rbnext);
         name->rbnext = nullptr;
       },
       false},
  };
  resbuf* base = everyKind();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    resbuf* changed = cadCopyRbChain(base);
    c.change(changed);
    ASSERT_EQ(describe(changed) == describe(base), c.same);
    CadRbChain first = CadRbChain::packedShared(base);
    CadRbChain second = CadRbChain::packedShared(changed);
    EXPECT_EQ(second.sharesWith(first), c.same);
    EXPECT_EQ(describe(second), describe(changed));
    EXPECT_EQ(describe(first), describe(base));
    acutRelRb(changed);
  }
  acutRelRb(base);
}

// Buffers are made and released by the hundred thousand: one made after others were released is
// cleared and belongs to its chain alone, however many were released before.
TEST(RbChain, ABufferMadeAfterOthersWereReleasedIsClearAndItsChainsAlone) {
  auto build = [](int items, int from) {
    resbuf *head = nullptr, *tail = nullptr;
    for (int i = 0; i < items; ++i) {
      resbuf* r = acutNewRb(1071);
      r->resval.rlong = from + i;
      (tail ? tail->rbnext : head) = r;
      tail = r;
    }
    return head;
  };
  auto holds = [](const resbuf* chain, int items, int from) {
    int i = 0;
    for (; chain; chain = chain->rbnext, ++i)
      if (chain->restype != 1071 || chain->resval.rlong != from + i) return false;
    return i == items;
  };
  for (int released : {0, 1, 7, 50, 5000}) {
    SCOPED_TRACE(released);
    acutRelRb(build(released, 0));
    // Two chains made item by item side by side, one released and a third made in its place.
    resbuf *a = nullptr, *b = nullptr, *aTail = nullptr, *bTail = nullptr;
    for (int i = 0; i < 40; ++i) {
      for (auto [head, tail, base] : {std::tuple{&a, &aTail, 100}, std::tuple{&b, &bTail, 200}}) {
        resbuf* r = acutNewRb(1040);
        EXPECT_EQ(r->rbnext, nullptr);
        EXPECT_EQ(r->restype, 1040);
        EXPECT_EQ(r->resval.rpoint[0], 0.0);
        EXPECT_EQ(r->resval.rpoint[2], 0.0);
        r->restype = 1071;
        r->resval.rlong = base + i;
        (*tail ? (*tail)->rbnext : *head) = r;
        *tail = r;
      }
    }
    acutRelRb(a);
    resbuf* c = build(40, 300);
    resbuf* text = cadRbText(1000, L"框架柱");  // a text's buffer comes cleared too
    EXPECT_EQ(text->rbnext, nullptr);
    EXPECT_TRUE(holds(b, 40, 200));
    EXPECT_TRUE(holds(c, 40, 300));
    EXPECT_EQ(std::wstring(text->resval.rstring), L"框架柱");
    for (resbuf* r : {b, c, text}) acutRelRb(r);
  }
}

// Texts are made and released as often: a text made after others of every length were released
// has a block with room for all of it, its own (freed by free() as well as by releasing its
// buffer), whatever the lengths before.
TEST(RbChain, ATextMadeAfterOthersWereReleasedHasRoomForItAndIsItsBuffersAlone) {
  const size_t lengths[] = {0, 1, 6, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 300};
  auto textOf = [](size_t n, wchar_t c) { return std::wstring(n, c); };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    // Released longest first, then shortest first: every size is kept before it is asked for.
    resbuf *released = nullptr, **tail = &released;
    for (size_t n : lengths) tail = &(*tail = cadRbText(1000, textOf(n, L'x').c_str()))->rbnext;
    for (auto it = std::rbegin(lengths); it != std::rend(lengths); ++it)
      tail = &(*tail = cadRbText(1000, textOf(*it, L'y').c_str()))->rbnext;
    acutRelRb(released);

    std::vector<resbuf*> made;
    for (size_t n : lengths) {
      made.push_back(cadRbText(1000, textOf(n, L'墙').c_str()));
      made.push_back(acutBuildList(1000, textOf(n, L'a').c_str(), 0));
    }
    for (size_t i = 0; i < made.size(); ++i) {
      const size_t n = lengths[i / 2];
      const ACHAR* s = made[i]->resval.rstring;
      EXPECT_GE(malloc_usable_size(made[i]->resval.rstring), (n + 1) * sizeof(ACHAR)) << n;
      EXPECT_EQ(std::wstring(s), textOf(n, i % 2 ? L'a' : L'墙')) << n;
      for (size_t j = 0; j < i; ++j) EXPECT_NE(made[j]->resval.rstring, s);
    }
    // Half freed by hand, the texts first.
    for (size_t i = 0; i < made.size(); ++i) {
      if (i % 2) {
        std::free(made[i]->resval.rstring);
        made[i]->resval.rstring = nullptr;
      }
      acutRelRb(made[i]);
    }
  }
}
