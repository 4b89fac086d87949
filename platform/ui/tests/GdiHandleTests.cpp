// GDI handles: a deleted or stale handle is refused by every call that takes
// it, handle values are never given out twice, an object selected into a DC
// lives until the DC lets it go, and threads may create, use and delete
// objects at once.
#include <gtest/gtest.h>

#include <ui/Afxwin.h>

#include <atomic>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A memory DC with a 16x16 bitmap of its own.
struct MemoryDc {
  // Members initialize in declaration order: the DC, then the bitmap, then the selection, so
  // oldBmp is the DC's own default bitmap.
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(16, 16, 1, 32, nullptr);
  HGDIOBJ oldBmp = SelectObject(dc, bmp);
  ~MemoryDc() {
    // The default bitmap is put back first, because a bitmap still selected into a DC cannot be
    // deleted.
    SelectObject(dc, oldBmp);
    DeleteDC(dc);
    DeleteObject(bmp);
  }
};

struct RefusalCase {
  const char* kind;
  // Makes a fresh object, because each check consumes one deleted object of its own.
  std::function<HGDIOBJ()> create;
  // Calls that take the object; each must fail once the object is deleted.
  std::vector<std::pair<const char*, std::function<bool(HDC, HGDIOBJ)>>> refused;
};

// Builds the table of checks; common appends the GetObjectType and DeleteObject checks to every
// kind, so each kind is also tested for a second delete.
std::vector<RefusalCase> RefusalCases() {
  // Copied into the FillRect and FrameRect lambdas by value, since the table outlives this
  // function's frame.
  RECT r{0, 0, 4, 4};
  auto common = [](std::vector<std::pair<const char*, std::function<bool(HDC, HGDIOBJ)>>> calls) {
    // GetObjectType returns 0 for a handle that names no live object.
    calls.push_back({"GetObjectType", [](HDC, HGDIOBJ h) { return GetObjectType(h) == 0; }});
    calls.push_back({"DeleteObject", [](HDC, HGDIOBJ h) { return !DeleteObject(h); }});
    return calls;
  };
  auto selectRefused = [](HDC dc, HGDIOBJ h) { return SelectObject(dc, h) == nullptr; };
  auto getObjectRefused = [](HDC, HGDIOBJ h) {
    BYTE buffer[128];
    return GetObjectW(h, sizeof buffer, buffer) == 0;
  };
  return {
      {"pen", [] { return CreatePen(PS_SOLID, 1, RGB(255, 0, 0)); },
       common({{"SelectObject", selectRefused}, {"GetObjectW", getObjectRefused}})},
      {"brush", [] { return CreateSolidBrush(RGB(0, 255, 0)); },
       common({{"SelectObject", selectRefused},
               {"GetObjectW", getObjectRefused},
               {"FillRect", [r](HDC dc, HGDIOBJ h) { return FillRect(dc, &r, static_cast<HBRUSH>(h)) == 0; }},
               {"FrameRect", [r](HDC dc, HGDIOBJ h) { return FrameRect(dc, &r, static_cast<HBRUSH>(h)) == 0; }}})},
      {"font", [] { return CreateFontW(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"宋体"); },
       common({{"SelectObject", selectRefused}, {"GetObjectW", getObjectRefused}})},
      {"bitmap", [] { return CreateBitmap(8, 8, 1, 32, nullptr); },
       common({{"SelectObject", selectRefused},
               {"GetObjectW", getObjectRefused},
               {"CreatePatternBrush",
                [](HDC, HGDIOBJ h) { return CreatePatternBrush(static_cast<HBITMAP>(h)) == nullptr; }},
               {"GetBitmapBits",
                [](HDC, HGDIOBJ h) {
                  // 8 x 8 pixels at 4 bytes each make 256 bytes, the whole bitmap.
                  BYTE bits[8 * 8 * 4];
                  return GetBitmapBits(static_cast<HBITMAP>(h), sizeof bits, bits) == 0;
                }}})},
      {"region", [] { return CreateRectRgn(0, 0, 4, 4); },
       common({{"GetRgnBox",
                [](HDC, HGDIOBJ h) {
                  RECT box;
                  return GetRgnBox(static_cast<HRGN>(h), &box) == ERROR;
                }},
               {"OffsetRgn", [](HDC, HGDIOBJ h) { return OffsetRgn(static_cast<HRGN>(h), 1, 1) == ERROR; }},
               {"CombineRgn",
                [](HDC, HGDIOBJ h) {
                  HRGN other = CreateRectRgn(0, 0, 1, 1);
                  // The dead region must be refused as the destination and as the source; other is
                  // freed either way.
                  bool refused = CombineRgn(static_cast<HRGN>(h), other, nullptr, RGN_COPY) == ERROR &&
                                 CombineRgn(other, static_cast<HRGN>(h), nullptr, RGN_COPY) == ERROR;
                  DeleteObject(other);
                  return refused;
                }},
               {"PtInRegion", [](HDC, HGDIOBJ h) { return !PtInRegion(static_cast<HRGN>(h), 1, 1); }},
               {"FillRgn",
                [](HDC dc, HGDIOBJ h) {
                  // A stock brush is used, so only the region can be refused.
                  return !FillRgn(dc, static_cast<HRGN>(h), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
                }},
               {"SelectClipRgn", [](HDC dc, HGDIOBJ h) { return SelectClipRgn(dc, static_cast<HRGN>(h)) == ERROR; }}})},
  };
}

TEST(GdiHandles, ADeletedObjectIsRefusedByEveryCallThatTakesIt) {
  MemoryDc target;
  for (const RefusalCase& c : RefusalCases()) {
    for (const auto& [call, refused] : c.refused) {
      HGDIOBJ h = c.create();
      ASSERT_NE(h, nullptr) << c.kind;
      ASSERT_NE(GetObjectType(h), 0u) << c.kind;
      ASSERT_TRUE(DeleteObject(h)) << c.kind;
      // Cleared first, so an error code left by an earlier call cannot satisfy the check below.
      SetLastError(0);
      EXPECT_TRUE(refused(target.dc, h)) << c.kind << " " << call;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << c.kind << " " << call;
    }
  }
  // The failed calls left the DC as it was.
  EXPECT_EQ(GetObjectType(GetCurrentObject(target.dc, OBJ_PEN)), static_cast<DWORD>(OBJ_PEN));
  RECT clip;
  GetClipBox(target.dc, &clip);
  EXPECT_EQ(clip.right, 16);
}

TEST(GdiHandles, ADeletedDcIsRefusedByEveryCallThatTakesIt) {
  MemoryDc other;
  RECT r{0, 0, 2, 2};
  HPEN pen = CreatePen(PS_SOLID, 1, 0);
  const std::vector<std::pair<const char*, std::function<bool(HDC)>>> calls = {
      {"SelectObject", [&](HDC dc) { return SelectObject(dc, pen) == nullptr; }},
      {"GetCurrentObject", [](HDC dc) { return GetCurrentObject(dc, OBJ_PEN) == nullptr; }},
      {"SaveDC", [](HDC dc) { return SaveDC(dc) == 0; }},
      {"RestoreDC", [](HDC dc) { return !RestoreDC(dc, -1); }},
      {"SetViewportOrgEx", [](HDC dc) { return !SetViewportOrgEx(dc, 1, 1, nullptr); }},
      {"GetPixel", [](HDC dc) { return GetPixel(dc, 0, 0) == CLR_INVALID; }},
      {"SetPixel", [](HDC dc) { return SetPixel(dc, 0, 0, 0) == CLR_INVALID; }},
      {"BitBlt to", [&](HDC dc) { return !BitBlt(dc, 0, 0, 2, 2, other.dc, 0, 0, SRCCOPY); }},
      {"BitBlt from", [&](HDC dc) { return !BitBlt(other.dc, 0, 0, 2, 2, dc, 0, 0, SRCCOPY); }},
      {"PatBlt", [](HDC dc) { return !PatBlt(dc, 0, 0, 2, 2, PATCOPY); }},
      {"FillRect", [&](HDC dc) { return FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))) == 0; }},
      {"Rectangle", [](HDC dc) { return !Rectangle(dc, 0, 0, 2, 2); }},
      {"LineTo", [](HDC dc) { return !LineTo(dc, 2, 2); }},
      {"TextOutW", [](HDC dc) { return !TextOutW(dc, 0, 0, L"墙", 1); }},
      {"SelectClipRgn", [](HDC dc) { return SelectClipRgn(dc, nullptr) == ERROR; }},
      {"DeleteDC", [](HDC dc) { return !DeleteDC(dc); }},
  };
  // Each call gets a DC deleted just before it; other is live, so a failed BitBlt can only be
  // blamed on the dead DC.
  for (const auto& [call, refused] : calls) {
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_TRUE(DeleteDC(dc));
    SetLastError(0);
    EXPECT_TRUE(refused(dc)) << call;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE)) << call;
  }
  DeleteObject(pen);
}

TEST(GdiHandles, AStaleHandleNeverReachesANewerObject) {
  HPEN stale = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HDC staleDc = CreateCompatibleDC(nullptr);
  ASSERT_TRUE(DeleteObject(stale));
  ASSERT_TRUE(DeleteDC(staleDc));
  std::set<HGDIOBJ> seen;
  // 5000 rounds of 5 objects each; every value must differ from all the others and from the stale
  // pen and DC, although each round deletes its objects before the next one starts.
  for (int i = 0; i < 5000; ++i) {
    HGDIOBJ objects[] = {CreatePen(PS_SOLID, 1, RGB(9, 9, 9)), CreateSolidBrush(RGB(9, 9, 9)),
                         CreateRectRgn(0, 0, 1, 1), CreateBitmap(1, 1, 1, 32, nullptr), CreateCompatibleDC(nullptr)};
    for (HGDIOBJ o : objects) {
      ASSERT_NE(o, static_cast<HGDIOBJ>(stale));
      ASSERT_NE(o, static_cast<HGDIOBJ>(staleDc));
      ASSERT_TRUE(seen.insert(o).second) << "a handle value was given out twice";
    }
    for (int k = 0; k < 4; ++k) ASSERT_TRUE(DeleteObject(objects[k]));
    // The fifth object is a DC, so it is freed with DeleteDC rather than DeleteObject.
    ASSERT_TRUE(DeleteDC(static_cast<HDC>(objects[4])));
  }
  EXPECT_EQ(GetObjectType(stale), 0u);
  EXPECT_EQ(GetObjectType(staleDc), 0u);
  LOGPEN lp{};
  EXPECT_EQ(GetObjectW(stale, sizeof lp, &lp), 0);
}

// Draws a line across the DC's bitmap with whatever pen is selected.
COLORREF LineColour(HDC dc) {
  // LineTo leaves out its end point, but (8, 5) lies on the line, so the pixel shows the pen's
  // colour.
  MoveToEx(dc, 0, 5, nullptr);
  LineTo(dc, 16, 5);
  return GetPixel(dc, 8, 5);
}

TEST(GdiHandles, AnObjectSelectedIntoADcLivesUntilTheDcLetsItGo) {
  MemoryDc mem;
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(mem.dc, red);
  // Returns success while the pen is selected, yet the pen stays alive and usable in this DC.
  ASSERT_TRUE(DeleteObject(red));  // deferred: the DC still draws with it
  EXPECT_EQ(GetObjectType(red), static_cast<DWORD>(OBJ_PEN));
  EXPECT_EQ(LineColour(mem.dc), RGB(255, 0, 0));
  MemoryDc second;
  EXPECT_EQ(SelectObject(second.dc, red), nullptr) << "a deleted object takes no new selections";
  EXPECT_FALSE(DeleteObject(red)) << "deleted once already";
  // Putting the old pen back returns red and lets its deferred deletion complete.
  EXPECT_EQ(SelectObject(mem.dc, oldPen), red);
  EXPECT_EQ(GetObjectType(red), 0u) << "freed once deselected";

  // A saved state holds its objects too, and the DC going away lets go of all of them.
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldBrush = SelectObject(dc, green);
  ASSERT_NE(SaveDC(dc), 0);
  // green is no longer current but lives on in the saved state, so the deletion below is deferred.
  SelectObject(dc, oldBrush);
  ASSERT_TRUE(DeleteObject(green));
  EXPECT_EQ(GetObjectType(green), static_cast<DWORD>(OBJ_BRUSH));
  ASSERT_TRUE(RestoreDC(dc, -1));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), green);
  // Deleting the DC lets go of every object it holds, the restored green brush included.
  ASSERT_TRUE(DeleteDC(dc));
  EXPECT_EQ(GetObjectType(green), 0u);

  // A selected bitmap is not deleted at all; once the DC is gone it can be.
  HDC bmpDc = CreateCompatibleDC(nullptr);
  HBITMAP bmp = CreateBitmap(4, 4, 1, 32, nullptr);
  SelectObject(bmpDc, bmp);
  // Unlike a pen or brush, a selected bitmap refuses deletion outright and stays a bitmap.
  EXPECT_FALSE(DeleteObject(bmp));
  EXPECT_EQ(GetObjectType(bmp), static_cast<DWORD>(OBJ_BITMAP));
  ASSERT_TRUE(DeleteDC(bmpDc));
  EXPECT_TRUE(DeleteObject(bmp));
  EXPECT_EQ(GetObjectType(bmp), 0u);
}

TEST(GdiHandles, ThreadsCreateUseAndDeleteObjectsAtOnce) {
  // A pool of shared pens and brushes that one thread deletes and replaces
  // while the others select them into DCs of their own and draw with them.
  constexpr int kSlots = 8;
  // Atomic because the user threads load the slots while the main thread exchanges them; odd slots
  // hold pens and even slots hold brushes.
  std::atomic<HGDIOBJ> pool[kSlots];
  for (int i = 0; i < kSlots; ++i)
    pool[i] = i % 2 ? static_cast<HGDIOBJ>(CreatePen(PS_SOLID, 1, RGB(i, 0, 0)))
                    : static_cast<HGDIOBJ>(CreateSolidBrush(RGB(0, i, 0)));
  std::atomic<bool> stop{false};
  std::atomic<int> drawn{0};
  std::vector<std::thread> users;
  for (int t = 0; t < 3; ++t)
    users.emplace_back([&, t] {
      MemoryDc mem;
      HGDIOBJ oldPen = GetCurrentObject(mem.dc, OBJ_PEN), oldBrush = GetCurrentObject(mem.dc, OBJ_BRUSH);
      for (int n = 0; !stop; ++n) {
        // The offset t makes the threads walk different slots at the same time.
        HGDIOBJ h = pool[(n + t) % kSlots].load();
        // A handle the main thread deleted between the load and this call is refused, and the
        // thread then skips drawing.
        if (SelectObject(mem.dc, h)) {
          Rectangle(mem.dc, 0, 0, 8, 8);
          LOGPEN lp;
          // The result is not checked; the call only reads the object while other threads may be
          // deleting it.
          GetObjectW(h, sizeof lp, &lp);
          ++drawn;
        }
        // Objects of this thread alone, created and deleted on the way.
        HBRUSH own = CreateSolidBrush(RGB(n & 0xFF, 0, 0));
        RECT r{0, 0, 4, 4};
        EXPECT_EQ(FillRect(mem.dc, &r, own), 1);
        EXPECT_TRUE(DeleteObject(own));
        // Every 16th round the defaults go back in, so the pool objects this DC held are released
        // and their deferred deletions can complete.
        if (n % 16 == 0) {
          SelectObject(mem.dc, oldPen);
          SelectObject(mem.dc, oldBrush);
        }
      }
      SelectObject(mem.dc, oldPen);
      SelectObject(mem.dc, oldBrush);
    });
  // Runs at least 2000 replacements and keeps going until the users have drawn 100 times, so the
  // test cannot end before the threads did real work.
  for (int round = 0; round < 2000 || drawn < 100; ++round) {
    int i = round % kSlots;
    HGDIOBJ fresh = i % 2 ? static_cast<HGDIOBJ>(CreatePen(PS_SOLID, 1, RGB(round & 0xFF, 0, 0)))
                          : static_cast<HGDIOBJ>(CreateSolidBrush(RGB(0, round & 0xFF, 0)));
    HGDIOBJ old = pool[i].exchange(fresh);
    // Must succeed even when a user thread has old selected, since deletion of a selected pen or
    // brush is deferred.
    ASSERT_TRUE(DeleteObject(old));
  }
  stop = true;
  for (auto& u : users) u.join();
  // Every replaced object is gone now that no DC holds it; the pool's are alive.
  for (int i = 0; i < kSlots; ++i) {
    // Only the current pool objects survive; each is deleted once the threads have joined.
    EXPECT_NE(GetObjectType(pool[i].load()), 0u);
    EXPECT_TRUE(DeleteObject(pool[i].load()));
  }
}

}  // namespace
