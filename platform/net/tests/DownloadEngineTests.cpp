#include <net/DownloadEngine.h>

#include "NetTestSupport.h"
#include "ScriptedHttpServer.h"

#include <thread>

namespace {

using namespace nettest;

class DownloadEngineTest : public ServedFolder {
 protected:
  void SetUp() override {
    ServedFolder::SetUp();
    ASSERT_TRUE(XLInitDownloadEngine());
  }
  void TearDown() override {
    m_web->ReleaseStalls();
    XLUninitDownloadEngine();
    ::unsetenv("KTN_DOWNLOAD_STALL_SECONDS");
    ::unsetenv("KTN_DOWNLOAD_MAX_BYTES");
    ServedFolder::TearDown();
  }
  // Polls the task as the suite does until it finishes or fails; its status.
  static long Wait(long id, ULONGLONG* total = nullptr, ULONGLONG* done = nullptr) {
    for (int i = 0; i < 6000; ++i) {
      long status = -1;
      ULONGLONG t = 0, d = 0;
      if (XLQueryTaskInfo(id, status, t, d) != 0) return -1;
      if (status == XL_STATUS_FINISHED || status == XL_STATUS_FAILED) {
        if (total) *total = t;
        if (done) *done = d;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -2;  // never ended
  }
  long Download(const std::string& name, const fs::path& target) {
    long id = 0;
    EXPECT_EQ(XLURLDownloadToFile(Wide(target).c_str(), Url(name).c_str(), L"", id), 0u);
    return id;
  }
};

TEST_F(DownloadEngineTest, FinishedTaskPutsTheWholeFileInPlace) {
  std::string data = Serve("packs/套件.zip", 700000);
  fs::path target = m_local / "下载" / "套件.zip";
  long id = Download("/packs/%E5%A5%97%E4%BB%B6.zip", target);
  ULONGLONG total = 0, done = 0;
  EXPECT_EQ(Wait(id, &total, &done), XL_STATUS_FINISHED);
  EXPECT_EQ(total, data.size());
  EXPECT_EQ(done, data.size());
  XLStopTask(id);
  EXPECT_EQ(ReadAll(target), data);
  EXPECT_FALSE(fs::exists(target.string() + ".td"));
  EXPECT_FALSE(fs::exists(target.string() + ".td.cfg"));
  // A stopped task is gone.
  long status;
  EXPECT_EQ(XLQueryTaskInfo(id, status, total, done), static_cast<DWORD>(XL_ERROR_NO_TASK));
}

TEST_F(DownloadEngineTest, RefusedAddressFailsAndKeepsTheOldFile) {
  fs::path target = m_local / "pack.zip";
  WriteAll(target, "installed");
  long id = Download("/missing.zip", target);
  EXPECT_EQ(Wait(id), XL_STATUS_FAILED);
  EXPECT_EQ(XLGetTaskError(id), static_cast<DWORD>(XL_ERROR_REFUSED));
  XLStopTask(id);
  EXPECT_EQ(ReadAll(target), "installed");
  EXPECT_EQ(m_web->CountRequests("/missing.zip"), 1);  // a 4xx is not tried again
}

// The connection drops in the middle; the task goes on with a range request
// and the file comes out byte for byte.
TEST_F(DownloadEngineTest, ResumesAfterADroppedConnection) {
  std::string data = Serve("big.bin", 900000);
  m_web->SetFault("/big.bin", {ktn::Fault::DropAt, 300000, 2});
  fs::path target = m_local / "big.bin";
  WriteAll(target, "old version");
  long id = Download("/big.bin", target);
  EXPECT_EQ(Wait(id), XL_STATUS_FINISHED);
  XLStopTask(id);
  EXPECT_EQ(ReadAll(target), data);
  auto requests = m_web->Requests();
  ASSERT_GE(requests.size(), 2u);
  EXPECT_EQ(requests.front().range, "");
  EXPECT_EQ(requests.back().range, "bytes=300000-");
}

// A file past the engine's ceiling is refused: announced larger, at its
// headers; without a length, where it passes the ceiling. Neither leaves a
// task file to resume, and the target stays as it was.
TEST_F(DownloadEngineTest, AFilePastTheCeilingIsRefused) {
  Serve("big.bin", 300000);
  ScriptedHttpServer unsized;
  unsized.Reply("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + std::string(300000, 'u'));
  ::setenv("KTN_DOWNLOAD_MAX_BYTES", "200000", 1);
  for (const std::wstring& url : {Url("/big.bin"), unsized.Url("/big.bin")}) {
    fs::path target = m_local / "big.bin";
    WriteAll(target, "good");
    long id = 0;
    ASSERT_EQ(XLURLDownloadToFile(Wide(target).c_str(), url.c_str(), L"", id), 0u);
    EXPECT_EQ(Wait(id), XL_STATUS_FAILED);
    EXPECT_EQ(XLGetTaskError(id), static_cast<DWORD>(XL_ERROR_TOO_LARGE));
    XLStopTask(id);
    EXPECT_EQ(ReadAll(target), "good");
    EXPECT_FALSE(fs::exists(target.string() + ".td"));
  }
  // At the ceiling itself the file comes.
  ::setenv("KTN_DOWNLOAD_MAX_BYTES", "300000", 1);
  fs::path target = m_local / "big.bin";
  long id = Download("/big.bin", target);
  EXPECT_EQ(Wait(id), XL_STATUS_FINISHED);
  XLStopTask(id);
  EXPECT_EQ(fs::file_size(target), 300000u);
  ::unsetenv("KTN_DOWNLOAD_MAX_BYTES");
}

// No byte for the stall time fails the task; the partial data stay in the task
// file, the target is untouched, and the task resumes from its task file.
TEST_F(DownloadEngineTest, StalledTaskFailsThenResumesFromItsTaskFile) {
  std::string data = Serve("slow.bin", 400000);
  m_web->SetFault("/slow.bin", {ktn::Fault::StallAt, 100000, -1});
  ::setenv("KTN_DOWNLOAD_STALL_SECONDS", "1", 1);
  fs::path target = m_local / "slow.bin";
  WriteAll(target, "good");
  long id = Download("/slow.bin", target);
  EXPECT_EQ(Wait(id), XL_STATUS_FAILED);
  EXPECT_EQ(XLGetTaskError(id), static_cast<DWORD>(XL_ERROR_STALLED));
  XLStopTask(id);
  m_web->ReleaseStalls();
  EXPECT_EQ(ReadAll(target), "good");
  EXPECT_EQ(fs::file_size(target.string() + ".td"), 100000u);

  m_web->ClearFaults();
  ::unsetenv("KTN_DOWNLOAD_STALL_SECONDS");
  long again = 0;
  ASSERT_EQ(XLContinueTaskFromTdFile((Wide(target) + L".td").c_str(), again), 0u);
  EXPECT_EQ(Wait(again), XL_STATUS_FINISHED);
  XLStopTask(again);
  EXPECT_EQ(ReadAll(target), data);
  EXPECT_EQ(m_web->Requests().back().range, "bytes=100000-");
}

// Task files left for another address, or for another version of the file,
// are not continued: the download starts over.
TEST_F(DownloadEngineTest, ForeignTaskFilesStartOver) {
  std::string data = Serve("v2.bin", 200000);
  fs::path target = m_local / "v2.bin";
  struct Case {
    const char* what;
    std::string url;
    long long total;
  };
  const Case cases[] = {
      {"another address", m_web->Url("/v1.bin"), 200000},
      {"another length", m_web->Url("/v2.bin"), 123456},
  };
  for (const Case& c : cases) {
    WriteAll(target.string() + ".td", std::string(50000, 'x'));
    WriteAll(target.string() + ".td.cfg",
             "KTN-TASK 1\nurl=" + c.url + "\ntotal=" + std::to_string(c.total) + "\nvalidator=\n");
    long id = Download("/v2.bin", target);
    EXPECT_EQ(Wait(id), XL_STATUS_FINISHED) << c.what;
    XLStopTask(id);
    EXPECT_EQ(ReadAll(target), data) << c.what;
    fs::remove(target);
  }
  // Task files of this address and version are continued.
  WriteAll(target.string() + ".td", data.substr(0, 50000));
  WriteAll(target.string() + ".td.cfg", "KTN-TASK 1\nurl=" + m_web->Url("/v2.bin") + "\ntotal=200000\nvalidator=\n");
  long id = Download("/v2.bin", target);
  EXPECT_EQ(Wait(id), XL_STATUS_FINISHED);
  XLStopTask(id);
  EXPECT_EQ(ReadAll(target), data);
  EXPECT_EQ(m_web->Requests().back().range, "bytes=50000-");
}

TEST_F(DownloadEngineTest, SeveralTasksFromSeveralThreads) {
  const int kTasks = 6;
  std::vector<std::string> data;
  for (int i = 0; i < kTasks; ++i) data.push_back(Serve("f" + std::to_string(i), 150000 + i * 1000, i + 10));
  m_web->SetFault("/f2", {ktn::Fault::DropAt, 70000, 1});
  std::vector<std::thread> workers;
  std::vector<long> results(kTasks, 0);
  for (int i = 0; i < kTasks; ++i) {
    workers.emplace_back([&, i] {
      long id = 0;
      fs::path target = m_local / ("f" + std::to_string(i));
      if (XLURLDownloadToFile(Wide(target).c_str(), Url("/f" + std::to_string(i)).c_str(), L"", id) != 0) return;
      results[i] = Wait(id);
      XLStopTask(id);
    });
  }
  for (auto& w : workers) w.join();
  for (int i = 0; i < kTasks; ++i) {
    EXPECT_EQ(results[i], XL_STATUS_FINISHED) << i;
    EXPECT_EQ(ReadAll(m_local / ("f" + std::to_string(i))), data[i]) << i;
  }
}

TEST_F(DownloadEngineTest, PausedTaskGoesOnWhereItStopped) {
  std::string data = Serve("pause.bin", 300000);
  m_web->SetFault("/pause.bin", {ktn::Fault::StallAt, 120000, 1});
  fs::path target = m_local / "pause.bin";
  long id = Download("/pause.bin", target);
  // Wait until the first part is in, then pause in the stall.
  long status = -1;
  ULONGLONG total = 0, done = 0;
  while (XLQueryTaskInfo(id, status, total, done) == 0 && done < 120000) std::this_thread::yield();
  long before = 0;
  EXPECT_EQ(XLPauseTask(id, before), 0u);
  EXPECT_EQ(before, XL_STATUS_DOWNLOADING);
  EXPECT_EQ(XLQueryTaskInfo(id, status, total, done), 0u);
  EXPECT_EQ(status, XL_STATUS_PAUSED);
  EXPECT_EQ(done, 120000u);
  EXPECT_FALSE(fs::exists(target));
  EXPECT_EQ(XLContinueTask(id), 0u);
  EXPECT_EQ(Wait(id), XL_STATUS_FINISHED);
  // A finished task is no longer paused, and continuing it again does nothing.
  EXPECT_EQ(XLContinueTask(id), 0u);
  EXPECT_EQ(XLQueryTaskInfo(id, status, total, done), 0u);
  EXPECT_EQ(status, XL_STATUS_FINISHED);
  XLStopTask(id);
  EXPECT_EQ(XLQueryTaskInfo(id, status, total, done), static_cast<DWORD>(XL_ERROR_NO_TASK));
  EXPECT_EQ(XLContinueTask(id), static_cast<DWORD>(XL_ERROR_NO_TASK));
  EXPECT_EQ(XLPauseTask(id, before), static_cast<DWORD>(XL_ERROR_NO_TASK));
  EXPECT_EQ(ReadAll(target), data);
  EXPECT_EQ(m_web->Requests().back().range, "bytes=120000-");
}

// Several applications of one process use the engine: each start is matched by its stop, and one
// user's stop leaves the engine and the tasks running for the others; the last stop ends them. A
// stop without a start changes nothing, so it cannot end the engine for a later user either.
TEST_F(DownloadEngineTest, TheEngineRunsUntilItsLastUserStopsIt) {
  std::string data = Serve("shared.bin", 300000);
  m_web->SetFault("/shared.bin", {ktn::Fault::StallAt, 100000, -1});
  fs::path target = m_local / "shared.bin";
  const long first = Download("/shared.bin", target);  // the fixture's user's task

  // A second user comes and goes, as an application does around a download of its own.
  ASSERT_TRUE(XLInitDownloadEngine());
  long other = 0;
  ASSERT_EQ(XLURLDownloadToFile(Wide(m_local / "other.bin").c_str(), Url("/shared.bin").c_str(), L"", other), 0u);
  XLStopTask(other);
  EXPECT_EQ(XLUninitDownloadEngine(), 1);

  long status = -1;
  ULONGLONG total = 0, done = 0;
  EXPECT_EQ(XLQueryTaskInfo(first, status, total, done), 0u) << "the first user's task goes on";
  m_web->ReleaseStalls();
  m_web->ClearFaults();
  EXPECT_EQ(Wait(first), XL_STATUS_FINISHED);
  XLStopTask(first);
  EXPECT_TRUE(ReadAll(target) == data);
  long next = 0;
  ASSERT_EQ(XLURLDownloadToFile(Wide(m_local / "next.bin").c_str(), Url("/shared.bin").c_str(), L"", next), 0u)
      << "the engine still takes tasks";

  // The last user's stop ends the engine and the task it still had.
  EXPECT_EQ(XLUninitDownloadEngine(), 1);
  EXPECT_EQ(XLQueryTaskInfo(next, status, total, done), static_cast<DWORD>(XL_ERROR_NO_TASK));
  long id = 0;
  EXPECT_EQ(XLURLDownloadToFile(Wide(m_local / "late.bin").c_str(), Url("/shared.bin").c_str(), L"", id),
            static_cast<DWORD>(XL_ERROR_NOT_STARTED));

  // Stops without starts are refused and leave no debt: one start, one stop.
  EXPECT_EQ(XLUninitDownloadEngine(), 0);
  EXPECT_EQ(XLUninitDownloadEngine(), 0);
  ASSERT_TRUE(XLInitDownloadEngine());
  EXPECT_EQ(XLURLDownloadToFile(Wide(m_local / "late.bin").c_str(), Url("/shared.bin").c_str(), L"", id), 0u);
  EXPECT_EQ(Wait(id), XL_STATUS_FINISHED);
  XLStopTask(id);
  EXPECT_EQ(XLUninitDownloadEngine(), 1);
  EXPECT_EQ(XLURLDownloadToFile(Wide(m_local / "late.bin").c_str(), Url("/shared.bin").c_str(), L"", id),
            static_cast<DWORD>(XL_ERROR_NOT_STARTED));
}

TEST_F(DownloadEngineTest, RefusalsAndErrorTexts) {
  long id = 0;
  EXPECT_EQ(XLURLDownloadToFile(L"", Url("/x").c_str(), L"", id), static_cast<DWORD>(XL_ERROR_BAD_PARAMETER));
  EXPECT_EQ(XLURLDownloadToFile(Wide(m_local / "x").c_str(), L"file:///etc/passwd", L"", id),
            static_cast<DWORD>(XL_ERROR_BAD_PARAMETER));
  EXPECT_EQ(XLContinueTaskFromTdFile(Wide(m_local / "none.td").c_str(), id),
            static_cast<DWORD>(XL_ERROR_BAD_TASK_FILE));
  long status = -1;
  ULONGLONG total = 0, done = 0;
  EXPECT_EQ(XLQueryTaskInfo(987654, status, total, done), static_cast<DWORD>(XL_ERROR_NO_TASK));
  XLUninitDownloadEngine();
  EXPECT_EQ(XLURLDownloadToFile(Wide(m_local / "x").c_str(), Url("/x").c_str(), L"", id),
            static_cast<DWORD>(XL_ERROR_NOT_STARTED));

  // The two-call protocol of the error text.
  wchar_t text[512];
  DWORD length = 0;
  EXPECT_EQ(XLGetErrorMsg(XL_ERROR_STALLED, text, length), static_cast<DWORD>(XL_ERROR_BUFFER_TOO_SMALL));
  EXPECT_GT(length, 1u);
  DWORD needed = length;
  EXPECT_EQ(XLGetErrorMsg(XL_ERROR_STALLED, text, length), 0u);
  EXPECT_EQ(length, needed);
  EXPECT_EQ(std::wcslen(text) + 1, needed);
}

}  // namespace
