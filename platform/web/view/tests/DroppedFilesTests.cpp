// Files the window system drops (from another program on a display, or from
// another window of the process) reach a window's registered drop target as a
// drag of those files.
#include <gtest/gtest.h>

#include <ui/DropFiles.h>
#include <ui/Input.h>
#include <webview/DragDrop.h>

#include <string>
#include <vector>

namespace {

// Its counter never deletes, since the object lives on the stack; the test checks the count
// returns to zero.
class RecordingTarget : public IDropTarget {
 public:
  HRESULT QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!(iid == IID_IUnknown || iid == IID_IDropTarget)) return E_NOINTERFACE;
    *out = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  HRESULT DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) override {
    // Accepts the drag only when the data carries at least one file.
    entered = data && !data->Data().files.empty();
    *effect = entered ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragOver(DWORD, POINTL, DWORD* effect) override {
    *effect = entered ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override { return S_OK; }
  HRESULT Drop(IDataObject* data, DWORD, POINTL point, DWORD* effect) override {
    // Keeps the dropped files and the drop point for the test to compare.
    files = data->Data().files;
    at = point;
    *effect = DROPEFFECT_COPY;
    return S_OK;
  }
  ULONG refs = 0;
  bool entered = false;
  std::vector<std::wstring> files;
  POINTL at{};
};

TEST(DroppedFiles, ReachTheRegisteredTargetOfTheWindowUnderTheDrop) {
  HWND top = CreateWindowExW(0, L"Static", L"问题", WS_POPUP | WS_VISIBLE, 100, 100, 400, 300, nullptr, nullptr,
                             nullptr, nullptr);
  HWND view =
      CreateWindowExW(0, L"Static", L"", WS_CHILD | WS_VISIBLE, 10, 10, 300, 200, top, nullptr, nullptr, nullptr);
  // The top window is at (100,100) and the view sits at (10,10) inside it. The screen point
  // (150,140) is therefore (40,30) within the view.
  const POINT over{100 + 10 + 40, 100 + 10 + 30};
  // No target is registered yet, so nothing under the point takes files.
  EXPECT_EQ(nullptr, ktn::ui::FileDropTargetAt(top, over));
  RecordingTarget target;
  ASSERT_EQ(S_OK, RegisterDragDrop(view, &target));
  EXPECT_EQ(view, ktn::ui::FileDropTargetAt(top, over));
  // (450,350) is inside the top window, which spans 100–500 by 100–400. It is outside the view,
  // which spans 110–410 by 110–310.
  EXPECT_EQ(nullptr, ktn::ui::FileDropTargetAt(top, POINT{100 + 350, 100 + 250})) << "beside the view";

  const std::vector<std::wstring> files = {L"/tmp/一层.dwg", L"/tmp/二层.dwg"};
  ASSERT_TRUE(ktn::ui::DropFilesAt(top, files, over));
  // Delivery is queued, so nothing arrives until the window's thread runs its messages.
  EXPECT_TRUE(target.files.empty()) << "on the window's own thread, once its messages run";
  ktn::ui::PumpMessages();
  EXPECT_EQ(files, target.files);
  // The drop point reaches the target in screen coordinates, the same values as `over`.
  EXPECT_EQ(over.x, target.at.x);
  EXPECT_EQ(over.y, target.at.y);

  ASSERT_EQ(S_OK, RevokeDragDrop(view));
  EXPECT_EQ(nullptr, ktn::ui::FileDropTargetAt(top, over)) << "revoked, it takes nothing";
  // Every reference taken during registration and the drop was released again.
  EXPECT_EQ(0u, target.refs);
  DestroyWindow(top);
}

}  // namespace
