// Text handed to the clipboard in global memory blocks: ANSI or UTF-16, only while it is open.
#include <ui/GlobalMemory.h>
#include <ui/Input.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <win/CodePage.h>

namespace {

// Copies the bytes into a new moveable, shared block and unlocks it before returning, so the
// clipboard can take it.
HGLOBAL Block(const void* bytes, size_t size) {
  HGLOBAL h = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size);
  void* p = ::GlobalLock(h);
  std::memcpy(p, bytes, size);
  ::GlobalUnlock(h);
  return h;
}

}  // namespace

TEST(ClipboardData, TextInBlocksReplacesTheClipboardWhileItIsOpen) {
  ktn::ui::SetClipboardText(L"before");
  // The zero ends the text, so the reader must stop there and never see the bytes after it.
  const std::string ansi = CodePage::ToAnsi(L"外墙*2") + '\0' + "ignored";
  HGLOBAL closed = Block(ansi.data(), ansi.size());
  EXPECT_EQ(::SetClipboardData(CF_TEXT, closed), nullptr) << "not open";
  EXPECT_EQ(ktn::ui::GetClipboardText(), L"before");
  // A refused block still belongs to the caller, who frees it; GlobalFree returns null when it
  // succeeds.
  EXPECT_EQ(::GlobalSize(closed), ansi.size()) << "the caller keeps a refused block";
  EXPECT_EQ(::GlobalFree(closed), nullptr);

  ASSERT_TRUE(::OpenClipboard(nullptr));
  // The clipboard is already open, so a second open fails until CloseClipboard.
  EXPECT_FALSE(::OpenClipboard(nullptr)) << "one at a time";
  ASSERT_TRUE(::EmptyClipboard());
  EXPECT_NE(::SetClipboardData(CF_TEXT, Block(ansi.data(), ansi.size())), nullptr);
  EXPECT_EQ(ktn::ui::GetClipboardText(), L"外墙*2") << "up to the zero, from the ANSI code page";
  const std::wstring wide = L"面积=12.5";
  EXPECT_NE(::SetClipboardData(CF_UNICODETEXT, Block(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t))), nullptr);
  EXPECT_EQ(ktn::ui::GetClipboardText(), wide);
  HGLOBAL bitmap = Block("x", 1);
  EXPECT_EQ(::SetClipboardData(2 /* CF_BITMAP */, bitmap), nullptr) << "text only";
  ::GlobalFree(bitmap);
  // A null handle is refused and leaves the text set above in place.
  EXPECT_EQ(::SetClipboardData(CF_TEXT, nullptr), nullptr);
  ::CloseClipboard();
  // After closing, the UTF-16 text, set last, is what is read.
  EXPECT_EQ(ktn::ui::GetClipboardText(), wide);

  // A block freed is no longer one.
  HGLOBAL gone = ::GlobalAlloc(GMEM_MOVEABLE, 4);
  EXPECT_EQ(::GlobalFree(gone), nullptr);
  EXPECT_EQ(::GlobalLock(gone), nullptr);
  EXPECT_EQ(::GlobalSize(gone), 0u);
  EXPECT_EQ(::GlobalFree(gone), gone) << "freeing twice fails";
  // Leaves an empty text on the clipboard.
  ktn::ui::SetClipboardText(L"");
}
