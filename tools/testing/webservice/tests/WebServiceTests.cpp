/*
 * Gtest cases for the service. Each uses a temporary folder holding sub/file.bin (1000 bytes of
 * a..z repeating) and secret.txt, which lies just outside the served sub folder. Most cases start
 * the service in this process on a free port; the last runs it as a child process.
 */
#include "TestPaths.h"
#include "WebService.h"
#include "WebServiceProcess.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

class WebServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named by process id so test processes running side by side do not share the folder.
    m_root = fs::temp_directory_path() / ("ktn-web-" + std::to_string(::getpid()));
    fs::create_directories(m_root / "sub");
    for (int i = 0; i < 1000; ++i) m_content += static_cast<char>('a' + i % 26);
    std::ofstream(m_root / "sub" / "file.bin", std::ios::binary) << m_content;
    std::ofstream(m_root / "secret.txt") << "x";
  }
  void TearDown() override { fs::remove_all(m_root); }
  fs::path m_root;
  std::string m_content;
};

TEST_F(WebServiceTest, ServesFilesRangesAndUploads) {
  ktn::WebService web((m_root / "sub").string());
  ASSERT_TRUE(web.Start());
  httplib::Client client("127.0.0.1", web.Port());
  auto whole = client.Get("/file.bin");
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->status, 200);
  EXPECT_EQ(whole->body, m_content);
  auto part = client.Get("/file.bin", {{"Range", "bytes=990-"}});
  ASSERT_TRUE(part);
  EXPECT_EQ(part->status, 206);
  EXPECT_EQ(part->body, m_content.substr(990));
  EXPECT_EQ(client.Get("/missing")->status, 404);
  // Nothing outside the folder is served.
  EXPECT_EQ(client.Get("/../secret.txt")->status, 404);
  // httplib decodes the percent escapes, so this reaches FileFor as "/../secret.txt" and must be
  // rejected there too.
  EXPECT_EQ(client.Get("/%2e%2e/secret.txt")->status, 404);
  auto post = client.Post("/upload/here", "payload", "application/octet-stream");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 200);
  std::string body;
  EXPECT_TRUE(web.Upload("/upload/here", body));
  EXPECT_EQ(body, "payload");
  // Two GETs of /file.bin; the 404s and the POST are logged under other paths, and index 1 is the
  // range request because the log keeps arrival order.
  EXPECT_EQ(web.CountRequests("/file.bin"), 2);
  EXPECT_EQ(web.Requests()[1].range, "bytes=990-");
}

TEST_F(WebServiceTest, FaultsApplyForTheirCount) {
  ktn::WebService web((m_root / "sub").string());
  ASSERT_TRUE(web.Start());
  httplib::Client client("127.0.0.1", web.Port());
  struct Case {
    const char* form;
    int status;     // 0: the transfer fails
    size_t length;  // of the body when it does not fail
  };
  // The lengths are those of the fixed texts "not found" (9) and "server error" (12); a drop at
  // 100 of 1000 bytes makes the transfer fail.
  const Case cases[] = {{"404", 404, 9}, {"500", 500, 12}, {"empty", 200, 0}, {"drop:100", 0, 0}};
  for (const Case& c : cases) {
    ktn::Fault fault;
    // "*1" makes each fault apply to exactly one request.
    ASSERT_TRUE(ktn::Fault::Parse(std::string(c.form) + "*1", fault)) << c.form;
    web.SetFault("/file.bin", fault);
    auto res = client.Get("/file.bin");
    if (c.status == 0) {
      EXPECT_FALSE(res) << c.form;
    } else {
      ASSERT_TRUE(res) << c.form;
      EXPECT_EQ(res->status, c.status) << c.form;
      EXPECT_EQ(res->body.size(), c.length) << c.form;
    }
    // Used up: the next request is served.
    auto next = client.Get("/file.bin");
    ASSERT_TRUE(next) << c.form;
    EXPECT_EQ(next->body, m_content) << c.form;
  }
  ktn::Fault bad;
  EXPECT_FALSE(ktn::Fault::Parse("drop:x", bad));
  EXPECT_FALSE(ktn::Fault::Parse("418", bad));
}

TEST_F(WebServiceTest, StalledReplyEndsAtRelease) {
  ktn::WebService web((m_root / "sub").string());
  ASSERT_TRUE(web.Start());
  // Offset 10 lies inside the 1000-byte file, so the reply stalls after ten bytes; "*" covers
  // every path.
  web.SetFault("*", {ktn::Fault::StallAt, 10, 1});
  std::thread release([&] {
    // The stall holds until released, whenever that is.
    while (web.CountRequests("/file.bin") == 0) std::this_thread::yield();
    web.ReleaseStalls();
  });
  httplib::Client client("127.0.0.1", web.Port());
  auto res = client.Get("/file.bin");
  release.join();
  // A released reply closes short of its length, so the client reports a failed transfer.
  EXPECT_FALSE(res);
}

TEST_F(WebServiceTest, RunsAsAChildProcess) {
  ktn::WebServiceProcess child;
  // "/gone=404" is the PATH=FAULT form passed as --fault.
  ASSERT_TRUE(child.Start(std::string(KTN_BINARY_DIR) + "/bin/ktn-webservice", (m_root / "sub").string(), {"/gone=404"}));
  httplib::Client client("127.0.0.1", child.Port());
  EXPECT_EQ(client.Get("/file.bin")->body, m_content);
  EXPECT_EQ(client.Get("/gone")->status, 404);
  child.Stop();
  // After Stop the child has exited, so the request fails.
  EXPECT_FALSE(client.Get("/file.bin"));
}

}  // namespace
