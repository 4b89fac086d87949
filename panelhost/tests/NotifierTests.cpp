// The panel's kit-pack notifier: order, detaching and attaching during a
// notice.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "PackSubjectBase.h"

namespace {

// Each probe appends "name:id" for a status notice and "name:all" for a refresh notice, so order
// and duplicates can be compared.
std::vector<std::string> g_log;

struct Probe : CPackObserverBase {
  explicit Probe(std::string n) : name(std::move(n)) {}
  void OnUpdateKitPackStatus(const wchar_t*, const wchar_t*, int id) override {
    g_log.push_back(name + ":" + std::to_string(id));
    // The hook runs after logging, so a test can act in the middle of a notice.
    if (onNotice) onNotice();
  }
  void OnUpdateRefreshAll(const wchar_t*, const wchar_t*) override {
    g_log.push_back(name + ":all");
    if (onNotice) onNotice();
  }
  std::string name;
  std::function<void()> onNotice;
};

class NotifierTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
  // The subject is a process-wide singleton and allows duplicate entries. Detach removes one entry
  // per call, so the loop clears every entry before these probes are destroyed.
  void TearDown() override {
    for (Probe* p : {&a, &b, &c}) {
      while (subject->IsAttached(p)) subject->Detach(p);
    }
  }
  CPackSubjectBase* subject = CPackSubjectBase::GetSingletonPtr();
  Probe a{"a"}, b{"b"}, c{"c"};
};

TEST_F(NotifierTest, CallsEveryObserverInAttachOrder) {
  // A notice with no observers still returns true.
  EXPECT_TRUE(subject->UpdateKitPackStatus(L"建筑", L"常用", 1));
  EXPECT_TRUE(g_log.empty());
  subject->Attach(&b);
  subject->Attach(&a);
  // b is attached twice, so it is called twice, in attach order.
  subject->Attach(&b);
  EXPECT_TRUE(subject->UpdateKitPackStatus(L"建筑", L"常用", 7));
  EXPECT_TRUE(subject->UpdateRefreshAll(L"建筑", L"常用"));
  EXPECT_EQ(g_log, (std::vector<std::string>{"b:7", "a:7", "b:7", "b:all", "a:all", "b:all"}));
  // Detaching an observer that was never attached leaves the count at 3.
  subject->Detach(&c);  // never attached
  EXPECT_EQ(subject->GetObserverCount(), 3);
  // Only b's first entry is removed, so the order becomes a, then b.
  subject->Detach(&b);  // the first entry only
  g_log.clear();
  subject->UpdateRefreshAll(L"建筑", L"常用");
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:all", "b:all"}));
}

TEST_F(NotifierTest, DetachingDuringANoticeSkipsNoOtherObserver) {
  subject->Attach(&a);
  subject->Attach(&b);
  subject->Attach(&c);
  // When a detaches itself during its call, b and c are still called, and 2 entries remain.
  a.onNotice = [&] { subject->Detach(&a); };  // a view that goes on a notice
  subject->UpdateKitPackStatus(L"建筑", L"常用", 3);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:3", "b:3", "c:3"}));
  EXPECT_FALSE(subject->IsAttached(&a));
  EXPECT_EQ(subject->GetObserverCount(), 2);
}

TEST_F(NotifierTest, AnObserverDetachedByAnotherDuringANoticeIsNotCalled) {
  subject->Attach(&a);
  subject->Attach(&b);
  subject->Attach(&c);
  // b is detached by a before its turn comes, so it is skipped.
  a.onNotice = [&] { subject->Detach(&b); };  // b's window went meanwhile
  subject->UpdateRefreshAll(L"建筑", L"常用");
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:all", "c:all"}));
}

TEST_F(NotifierTest, AnObserverAttachedDuringANoticeIsCalledInIt) {
  subject->Attach(&a);
  a.onNotice = [&] {
    // The guard keeps b to one entry. Attached during the notice, b is called within that same
    // notice.
    if (!subject->IsAttached(&b)) subject->Attach(&b);
  };
  subject->UpdateKitPackStatus(L"建筑", L"常用", 5);
  EXPECT_EQ(g_log, (std::vector<std::string>{"a:5", "b:5"}));
}

}  // namespace
