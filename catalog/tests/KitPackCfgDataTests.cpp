/*
 * Tests the installed kit-pack list kept in KitPackCfg.xml. Each test writes the XML by hand under
 * the test install folder, loads it into a CKitPackCfgData, and then looks records up by Id or by
 * specialty and name, adds, replaces and removes them, and saves. It then checks the getters or
 * what a second load reads back from disk. The later tests fork writers, or hold the lock file
 * beside the list, to check that saves wait for each other and keep what other writers stored. The
 * last test checks that a record takes its fields from a catalogue pack.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "KitPackCfgData.h"
#include "KitPackTestSupport.h"
#include "LocalKitPackNode.h"
#include "MoxSpecKitPackNode.h"

using namespace KitPackTest;

namespace {

// Builds a record that passes IsValid. ValidityAndTags clears Id, name, version, install type,
// free flag and tags one at a time from this baseline and expects each change to make it invalid,
// so each of the six set here is needed.
CLocalKitPackNode ValidRecord(int id, const wchar_t* name) {
  CLocalKitPackNode node;
  node.SetId(id);
  node.SetName(name);
  node.SetVersion(L"1.0");
  node.SetInstallType(OV::InstallType_Data);
  // FreeFlag_Unknown makes a record invalid, so a cast of 0 gives a known flag here.
  node.SetFreeFlag(static_cast<OV::FreeFlag>(0));
  node.SetTagItems({CTagItem(L"资料", 3)});
  return node;
}

// Wraps KitPackXml, which builds one KitPack element from its attribute text and its child
// elements.
std::string Record(const std::string& attrs, const std::string& children) { return KitPackXml(attrs, children); }

// Sets every field the loader reads, so one test can check each getter and then the round trip
// through Save. The Brief holds a backslash followed by n in the XML text, and the getter is
// expected to return a real line break.
const std::string kFullRecord =
    Record("Name=\"建筑工具包\" Icon=\"kp_arch.png\" Version=\"1.2.0\" Load=\"1\"",
           "<Brief>墙体\\n门窗</Brief><DownloadUrls>http://127.0.0.1/a.zip;http://127.0.0.1/b.zip</DownloadUrls>"
           "<DownloadName>ArchTools.zip</DownloadName><MD5>ABCDEF</MD5><RegKeyName/><Size>524288</Size>"
           "<PublicTime>2026-10-08</PublicTime><InstallType>0</InstallType><Id>101</Id><Free>1</Free>"
           "<RuntimeRequirements OS=\"Windows 7\" Platform=\"x86\" SeriesMin=\"16.0\" SeriesMax=\"NULL\"/>"
           "<Tags><Tag><Name>建筑</Name><SortOrder>1</SortOrder></Tag><Tag><Name>常用</Name></Tag></Tags>"
           "<InitApp><MenuClass Name=\"建筑工具\" XmlFile=\"Menu_ArchTools.xml\"/>"
           "<ExternalFiles><FileItem FileType=\"0\" LocalFile=\"ArchTools.lsp\"/></ExternalFiles></InitApp>"
           "<UnloadApp><MenuClass Name=\"建筑工具\"/></UnloadApp>");

// root is the install folder, so the "install/..." paths given to folder.Write and the paths built
// from root name the same file.
class KitPackCfgTest : public InstallTest {
 protected:
  CString CfgFile() const { return WinPath(root / "sys/platform/KitPackCfg.xml"); }
  // Wraps the specialties in a SettingInfo whose ImagePath is "icons". The first test expects
  // GetImagePath to resolve it to sys/platform/icons with a trailing separator.
  void WriteCfg(const std::string& specialties) {
    folder.Write("install/sys/platform/KitPackCfg.xml",
                 Xml("<SettingInfo Name=\"已安装工具包\" ImagePath=\"icons\">" + specialties + "</SettingInfo>"));
  }
};

TEST_F(KitPackCfgTest, RecordReadsEveryFieldAndWritesItBack) {
  WriteCfg("<Specialty Name=\"建筑\">" + kFullRecord + "</Specialty>");
  CKitPackCfgData cfg;
  ASSERT_TRUE(cfg.LoadFromFile(CfgFile(), error)) << error;
  CLocalKitPackNode node;
  ASSERT_TRUE(cfg.GetKitPackNode(101, node));
  EXPECT_EQ(node.GetName(), L"建筑工具包");
  EXPECT_EQ(node.GetIconId(), L"kp_arch.png");
  // The escaped line break in the XML comes back as a real newline. The reload after Save at the
  // end expects the same text again.
  EXPECT_EQ(node.GetBrief(), L"墙体\n门窗");
  EXPECT_EQ(node.GetFirstDownloadUrl(), L"http://127.0.0.1/a.zip");
  // InstallType 0 in the XML is read as InstallType_ACADPlugin, and Free 1 as flag 1.
  EXPECT_EQ(node.GetInstallType(), OV::InstallType_ACADPlugin);
  EXPECT_EQ(node.GetFreeFlag(), 1);
  // SeriesMax keeps the text "NULL". SetKeyName in ValidityAndTags does not keep it and clears
  // that text to empty.
  EXPECT_EQ(node.GetRuntimeRequirementsInfo().GetSeriesMax(), L"NULL") << "read as it stands";
  ASSERT_EQ(node.GetTagItems().size(), 2u);
  // The second tag has no SortOrder element, so its order reads as -1.
  EXPECT_EQ(node.GetTagItems()[1].GetSortOrder(), -1);
  EXPECT_TRUE(node.GetLoadFlag());
  EXPECT_EQ(node.GetInitAppInfo().GetButtonNode().m_strName, L"建筑工具");
  EXPECT_EQ(node.GetInitAppInfo().GetAppExternalFilesNode().GetNodeCount(), 1);
  EXPECT_EQ(node.GetUnloadAppInfo().GetButtonName(), L"建筑工具");
  // The local download path joins the install root, a Download folder for the install type
  // (ACADPlugin here) and the DownloadName element.
  EXPECT_EQ(node.GetLocalDownloadFileName(), WinPath(root / "Download/ACADPlugin/ArchTools.zip"));
  EXPECT_EQ(cfg.GetImagePath(), WinPath(root / "sys/platform/icons", true));
  CString icon;
  // The icon path joins the resolved image folder with the record's Icon attribute.
  ASSERT_TRUE(cfg.GetKitPackIconLocalFile(L"建筑", 0, icon));
  EXPECT_EQ(icon, WinPath(root / "sys/platform/icons/kp_arch.png"));

  ASSERT_TRUE(cfg.Save(error)) << error;
  std::string saved = folder.Read("install/sys/platform/KitPackCfg.xml");
  // Save writes the four attributes in the order they were read; the search string depends on that
  // order.
  EXPECT_NE(saved.find("<KitPack Name=\"建筑工具包\" Icon=\"kp_arch.png\" Version=\"1.2.0\" Load=\"1\">"),
            std::string::npos)
      << saved;
  CKitPackCfgData again;
  ASSERT_TRUE(again.LoadFromFile(CfgFile(), error));
  CLocalKitPackNode back;
  ASSERT_TRUE(again.GetKitPackNode(101, back));
  EXPECT_EQ(back.GetBrief(), L"墙体\n门窗");
  EXPECT_EQ(back.GetTagItems().size(), 2u);
  EXPECT_EQ(back.GetInitAppInfo().GetAppExternalFilesNode().GetNodeCount(), 1);
}

// The loop below maps each row's Load attribute to the expected flag. Only "1", "00" and "yes"
// read as true, while "0", an empty value and a missing attribute read as false. A final record
// with no Id, InstallType or Free element checks the defaults.
TEST_F(KitPackCfgTest, LoadFlagAndMissingNumbers) {
  struct Row {
    const char* attr;
    bool load;
  };
  const Row rows[] = {{"Load=\"0\"", false},  {"Load=\"1\"", true}, {"Load=\"00\"", true},
                      {"Load=\"yes\"", true}, {"Load=\"\"", false}, {"", false}};
  std::string records;
  int id = 0;
  for (const Row& row : rows) {
    // The row index is both the Name suffix and the Id, so the check loop can fetch row i with
    // GetKitPackNode(i).
    records +=
        Record(std::string("Name=\"p") + std::to_string(id) + "\" " + row.attr, "<Id>" + std::to_string(id) + "</Id>");
    ++id;
  }
  records += Record("Name=\"no numbers\" Version=\"1\"", "<Tags><Tag><Name>t</Name></Tag></Tags>");
  WriteCfg("<Specialty Name=\"S\">" + records + "</Specialty>");
  CKitPackCfgData cfg;
  ASSERT_TRUE(cfg.LoadFromFile(CfgFile(), error)) << error;
  for (int i = 0; i < static_cast<int>(std::size(rows)); ++i) {
    CLocalKitPackNode node;
    ASSERT_TRUE(cfg.GetKitPackNode(i, node));
    EXPECT_EQ(node.GetLoadFlag(), rows[i].load) << rows[i].attr;
  }
  CLocalKitPackNode node;
  // The record was written as "no numbers", so the lookup by specialty and name ignores case.
  ASSERT_TRUE(cfg.GetKitPackNode(L"S", L"NO NUMBERS", node));
  // A missing Id reads as -1 and a missing InstallType or Free element as Unknown, and any of
  // these makes the record invalid.
  EXPECT_EQ(node.GetId(), -1);
  EXPECT_EQ(node.GetInstallType(), OV::InstallType_Unknown);
  EXPECT_EQ(node.GetFreeFlag(), OV::FreeFlag_Unknown);
  EXPECT_FALSE(node.IsValid());
  // ReplaceKitPackNode refuses a record that fails IsValid even though a record of that name
  // exists.
  EXPECT_FALSE(cfg.ReplaceKitPackNode(L"S", node)) << "an invalid record is not stored again";
}

TEST(KitPackRecord, ValidityAndTags) {
  CLocalKitPackNode node = ValidRecord(0, L"p");
  EXPECT_TRUE(node.IsValid());
  struct Change {
    const char* what;
    void (*apply)(CLocalKitPackNode&);
  };
  const Change changes[] = {
      {"no tag", [](CLocalKitPackNode& n) { n.SetTagItems({}); }},
      {"id -1", [](CLocalKitPackNode& n) { n.SetId(-1); }},
      {"no install type", [](CLocalKitPackNode& n) { n.SetInstallType(OV::InstallType_Unknown); }},
      {"no price flag", [](CLocalKitPackNode& n) { n.SetFreeFlag(OV::FreeFlag_Unknown); }},
      {"no name", [](CLocalKitPackNode& n) { n.SetName(L""); }},
      {"no version", [](CLocalKitPackNode& n) { n.SetVersion(L""); }},
  };
  for (const Change& change : changes) {
    // Each change goes to a fresh copy, so every row starts from the valid baseline and tests one
    // missing field alone.
    CLocalKitPackNode copy = node;
    change.apply(copy);
    EXPECT_FALSE(copy.IsValid()) << change.what;
  }
  EXPECT_TRUE(node.IsValid()) << "a change to a copy leaves the original as it was";

  CSpecKitPackNode pack;
  EXPECT_TRUE(pack.AddTagItem(CTagItem(L"Tag", 1)));
  // AddTagItem compares names without case. It refuses "TAG" with the same sort order as "Tag" but
  // accepts it with order 2, which leaves two tags.
  EXPECT_FALSE(pack.AddTagItem(CTagItem(L"TAG", 1))) << "same name in another case, same order";
  EXPECT_TRUE(pack.AddTagItem(CTagItem(L"TAG", 2)));
  // SetKeyName turns "null" in any case into an empty key. SetName keeps "NULL" as given.
  pack.SetKeyName(L"nUlL");
  EXPECT_EQ(pack.GetKeyName(), L"");
  pack.SetName(L"NULL");
  EXPECT_EQ(pack.GetName(), L"NULL");

  // A copy of a pack holds its own fields.
  CSpecKitPackNode copied(pack);
  copied.SetName(L"copy");
  copied.SetTagItems({});
  EXPECT_EQ(pack.GetName(), L"NULL");
  EXPECT_EQ(pack.GetTagItems().size(), 2u);
  // Assignment copies the fields back as well: the name and both tags return after they were
  // cleared on the copy.
  copied = pack;
  EXPECT_EQ(copied.GetName(), L"NULL");
  EXPECT_EQ(copied.GetTagItems().size(), 2u);
}

// Traces how a byte count becomes display text. Empty or non-numeric text shows 0B, counts below
// 1024 show in bytes, and 1536 shows 1K, so the value is cut down rather than rounded. Rows from
// 2147483648 up lie beyond a signed 32-bit int and must still show 2G, 3G and 5G.
TEST(KitPackRecord, DisplaySize) {
  struct Row {
    const wchar_t* size;
    const wchar_t* shown;
  };
  const Row rows[] = {{L"", L"0B"},           {L"abc", L"0B"},       {L"1023", L"1023B"},    {L"1024", L"1K"},
                      {L"1536", L"1K"},       {L"1048576", L"1M"},   {L"1073741824", L"1G"}, {L"2147483648", L"2G"},
                      {L"3221225472", L"3G"}, {L"5368709120", L"5G"}};
  for (const Row& row : rows) {
    CLocalKitPackNode node;
    node.SetSize(row.size);
    EXPECT_EQ(node.GetDisplaySize(), row.shown) << CString(row.size).ToUtf8();
  }
}

TEST_F(KitPackCfgTest, AddReplaceAndRemoveWithinSpecialties) {
  // 建筑 is an empty specialty, and 结构 appears twice with one record in each entry.
  WriteCfg("<Specialty Name=\"建筑\"/><Specialty Name=\"结构\">" + Record("Name=\"a\"", "<Id>1</Id>") +
           "</Specialty><Specialty Name=\"结构\">" + Record("Name=\"b\"", "<Id>2</Id>") + "</Specialty>");
  CKitPackCfgData cfg;
  ASSERT_TRUE(cfg.LoadFromFile(CfgFile(), error)) << error;
  std::vector<CLocalKitPackNode> nodes;
  // A listing by specialty reads only the first entry of that name. A lookup by Id searches every
  // entry, so Id 2 in the second 结构 is found.
  EXPECT_EQ(cfg.GetKitPackNodes(L"结构", nodes), 1) << "the first of two entries of a name";
  EXPECT_TRUE(cfg.IsKitPackExist(2)) << "lookups by Id search every entry";
  // A listing that finds nothing clears the output vector; the extra element pushed here must be
  // gone.
  nodes.push_back(CLocalKitPackNode());
  EXPECT_EQ(cfg.GetKitPackNodes(L"园林", nodes), 0);
  EXPECT_TRUE(nodes.empty());

  // Adding to a missing specialty creates it. Further adds with the same name but a new Id are
  // refused, as is an empty, invalid record.
  EXPECT_TRUE(cfg.AddKitPackNode(L"园林", ValidRecord(10, L"园林资料")));
  EXPECT_FALSE(cfg.AddKitPackNode(L"园林", ValidRecord(11, L"园林资料")));
  EXPECT_FALSE(cfg.AddKitPackNode(L"园林", ValidRecord(12, L"园林资料")));
  EXPECT_FALSE(cfg.AddKitPackNode(L"园林", CLocalKitPackNode())) << "invalid";
  CLocalKitPackNode changed = ValidRecord(10, L"园林资料");
  changed.SetVersion(L"2.0");
  // Replace matches the record by name within the given specialty. The same record under 建筑 finds
  // nothing there and fails.
  EXPECT_TRUE(cfg.ReplaceKitPackNode(L"园林", changed));
  EXPECT_FALSE(cfg.ReplaceKitPackNode(L"建筑", changed)) << "no record of that name there";
  OV::InstallType type = OV::InstallType_Unknown;
  // Any text is accepted as the second argument, and the type of 园林's record is returned. 建筑 holds
  // no record and returns false.
  EXPECT_TRUE(cfg.GetKitPackInstallType(L"园林", L"whatever", type));
  EXPECT_EQ(type, OV::InstallType_Data);
  EXPECT_FALSE(cfg.GetKitPackInstallType(L"建筑", L"", type));
  // The second argument filters by tag, and ValidRecord's tag 资料 matches.
  EXPECT_EQ(cfg.GetKitPackNodes(L"园林", L"资料", nodes), 1);
  EXPECT_EQ(cfg.GetKitPackNodes(L"园林", L"other", nodes), 0);

  // Removal by name succeeds once. The saved file then keeps the emptied specialty as a
  // self-closing element and no trace of the record.
  EXPECT_TRUE(cfg.RemoveKitPackNode(L"园林", L"园林资料"));
  EXPECT_FALSE(cfg.RemoveKitPackNode(L"园林", L"园林资料"));
  ASSERT_TRUE(cfg.Save(error)) << error;
  std::string saved = folder.Read("install/sys/platform/KitPackCfg.xml");
  EXPECT_NE(saved.find("<Specialty Name=\"园林\"/>"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("园林资料"), std::string::npos);
}

TEST_F(KitPackCfgTest, SaveIsRefusedAfterAFailedLoadOfAnExistingFile) {
  // The list exists but is cut off, so the load fails. A save after that is refused with an error
  // containing 不能保存, and the broken file stays byte for byte.
  folder.Write("install/sys/platform/KitPackCfg.xml", "<SettingInfo><Specialty Name=\"x\">");
  CKitPackCfgData cfg;
  EXPECT_FALSE(cfg.LoadFromFile(CfgFile(), error));
  EXPECT_TRUE(cfg.AddKitPackNode(L"S", ValidRecord(1, L"p")));
  EXPECT_FALSE(cfg.Save(error));
  EXPECT_NE(CString(error).Find(L"不能保存"), -1) << CString(error).ToUtf8();
  EXPECT_EQ(folder.Read("install/sys/platform/KitPackCfg.xml"), "<SettingInfo><Specialty Name=\"x\">");

  // A missing file is no record to lose: the first save makes it.
  fs::remove(root / "sys/platform/KitPackCfg.xml");
  CKitPackCfgData fresh;
  EXPECT_FALSE(fresh.LoadFromFile(CfgFile(), error));
  EXPECT_TRUE(fresh.AddKitPackNode(L"S", ValidRecord(1, L"p")));
  EXPECT_TRUE(fresh.Save(error)) << error;

  // No file name was ever loaded, so Save has nowhere to write and reports the empty-name error.
  CKitPackCfgData noName;
  EXPECT_FALSE(noName.Save(error));
  EXPECT_STREQ(error, L"XML文件的名称不能为空！");
}

// Both objects load the same list. The host adds Id 10, removes Id 2 and saves, and the client
// then adds Id 20 and saves. The test expects the client's save to take in the host's changes, and
// the disk to hold 1, 10 and 20 but not 2.
TEST_F(KitPackCfgTest, TwoWritersKeepEachOthersRecords) {
  WriteCfg("<Specialty Name=\"建筑\">" + Record("Name=\"shared\"", "<Id>1</Id><Version>1</Version>") +
           Record("Name=\"gone\"", "<Id>2</Id>") + "</Specialty>");
  CKitPackCfgData host, client;
  ASSERT_TRUE(host.LoadFromFile(CfgFile(), error));
  ASSERT_TRUE(client.LoadFromFile(CfgFile(), error));

  ASSERT_TRUE(host.AddKitPackNode(L"建筑", ValidRecord(10, L"host pack")));
  ASSERT_TRUE(host.RemoveKitPackNode(2));
  ASSERT_TRUE(host.Save(error)) << error;

  ASSERT_TRUE(client.AddKitPackNode(L"结构", ValidRecord(20, L"client pack")));
  ASSERT_TRUE(client.Save(error)) << error;
  EXPECT_TRUE(client.IsKitPackExist(10)) << "the host's record is kept";
  EXPECT_FALSE(client.IsKitPackExist(2)) << "the host's removal is kept";

  CKitPackCfgData disk;
  ASSERT_TRUE(disk.LoadFromFile(CfgFile(), error));
  EXPECT_TRUE(disk.IsKitPackExist(1));
  EXPECT_TRUE(disk.IsKitPackExist(10));
  EXPECT_TRUE(disk.IsKitPackExist(20));
  EXPECT_FALSE(disk.IsKitPackExist(2));

  // The host saves again without having seen the client's record.
  CLocalKitPackNode shared = ValidRecord(1, L"shared");
  shared.SetVersion(L"9");
  ASSERT_TRUE(host.ReplaceKitPackNode(L"建筑", shared));
  ASSERT_TRUE(host.Save(error));
  ASSERT_TRUE(disk.LoadFromFile(CfgFile(), error));
  EXPECT_TRUE(disk.IsKitPackExist(20));
  CLocalKitPackNode read;
  ASSERT_TRUE(disk.GetKitPackNode(1, read));
  EXPECT_EQ(read.GetVersion(), L"9");
}

// Each writer dwells between reading the list back and writing it, so writers that did not wait
// for each other would overwrite each other's records.
TEST_F(KitPackCfgTest, ProcessesSavingAtOnceLoseNoRecord) {
  WriteCfg("<Specialty Name=\"建筑\"/>");
  // Writer w uses Ids 100*(w+1)+i, so writer 0 takes 100 to 107, writer 1 takes 200 to 207 and
  // writer 2 takes 300 to 307, which gives 24 distinct records.
  const int kWriters = 3, kRecords = 8;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Set only in the child. The 15 ms sleep inside the save window widens the gap in which an
      // unlocked writer would lose another's record.
      CKitPackCfgData::SetSaveWindowHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(15)); });
      int failures = 0;
      for (int i = 0; i < kRecords; ++i) {
        CKitPackCfgData cfg;
        if (!cfg.LoadFromFile(CfgFile(), nullptr)) ++failures;
        int id = 100 * (w + 1) + i;
        cfg.AddKitPackNode(L"建筑", ValidRecord(id, CString(std::to_wstring(id).c_str())));
        if (!cfg.Save(nullptr)) ++failures;
      }
      // _exit passes the failure count as the exit status and skips the child's copy of the test
      // framework's exit handlers. The parent then needs status 0 from each child.
      _exit(failures);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  CKitPackCfgData cfg;
  ASSERT_TRUE(cfg.LoadFromFile(CfgFile(), error)) << error;
  std::vector<CLocalKitPackNode> nodes;
  // All 3 × 8 = 24 records must be on disk.
  EXPECT_EQ(cfg.GetKitPackNodes(L"建筑", nodes), kWriters * kRecords);
}

// Another program holds the lock file beside the list (as the desktop client does while it
// changes the list): a save waits for it, then keeps what the other program wrote.
TEST_F(KitPackCfgTest, SaveWaitsForTheLockFileBesideTheList) {
  WriteCfg("<Specialty Name=\"建筑\"/>");
  CKitPackCfgData cfg;
  ASSERT_TRUE(cfg.LoadFromFile(CfgFile(), error)) << error;
  ASSERT_TRUE(cfg.AddKitPackNode(L"建筑", ValidRecord(1, L"host")));

  // The lock file is the list's path plus ".lock", and an exclusive flock on it is what Save waits
  // for.
  const std::string lockPath = (root / "sys/platform/KitPackCfg.xml.lock").string();
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX), 0);

  std::atomic<bool> saved{false};
  bool ok = false;
  std::thread saver([&] {
    wchar_t text[260] = {};
    ok = cfg.Save(text);
    saved = true;
  });
  // After 300 ms the save must still be blocked on the lock held above.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(saved.load()) << "the save did not wait for the lock";
  // What the other program writes while it holds the lock survives the save.
  WriteCfg("<Specialty Name=\"建筑\">" + Record("Name=\"client\"", "<Id>2</Id>") + "</Specialty>");
  ::flock(fd, LOCK_UN);
  ::close(fd);
  saver.join();
  EXPECT_TRUE(ok);

  CKitPackCfgData disk;
  ASSERT_TRUE(disk.LoadFromFile(CfgFile(), error));
  EXPECT_TRUE(disk.IsKitPackExist(1));
  EXPECT_TRUE(disk.IsKitPackExist(2));
}

// A process that dies while it holds the lock (a crash in the middle of its change) leaves the
// list as it was and does not keep the lock.
TEST_F(KitPackCfgTest, AWriterThatDiesHoldingTheLockLeavesTheOldList) {
  WriteCfg("<Specialty Name=\"建筑\">" + Record("Name=\"kept\"", "<Id>1</Id>") + "</Specialty>");
  const std::string before = folder.Read("install/sys/platform/KitPackCfg.xml");
  int ready[2];
  // The pipe tells the parent that the child holds the lock and has written its partial file, so
  // the checks below do not race the child.
  ASSERT_EQ(::pipe(ready), 0);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    const std::string lockPath = (root / "sys/platform/KitPackCfg.xml.lock").string();
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ::flock(fd, LOCK_EX) != 0) _exit(1);
    // Half a new list, as a writer leaves it when it dies before its rename.
    const std::string partial = (root / "sys/platform/KitPackCfg.xml.tmp-dead").string();
    int part = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Writes 18 bytes of a cut-off list to a temporary name and leaves the list itself alone.
    if (part >= 0 && ::write(part, "<SettingInfo><Spec", 18) < 0) _exit(1);
    if (::write(ready[1], "x", 1) != 1) _exit(1);
    // The child waits here until the parent kills it, so it dies while it holds the lock.
    for (;;) ::pause();
  }
  ::close(ready[1]);
  char c;
  ASSERT_EQ(::read(ready[0], &c, 1), 1);
  ::close(ready[0]);
  // While the dead-to-be writer holds the lock, the list on disk is still the one from before.
  EXPECT_EQ(folder.Read("install/sys/platform/KitPackCfg.xml"), before);
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);

  CKitPackCfgData cfg;
  ASSERT_TRUE(cfg.LoadFromFile(CfgFile(), error)) << error;
  ASSERT_TRUE(cfg.AddKitPackNode(L"建筑", ValidRecord(3, L"after")));
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(cfg.Save(error)) << error;
  // The save must finish within 5 seconds and keep the old record 1 beside the new record 3.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  CKitPackCfgData disk;
  ASSERT_TRUE(disk.LoadFromFile(CfgFile(), error));
  EXPECT_TRUE(disk.IsKitPackExist(1));
  EXPECT_TRUE(disk.IsKitPackExist(3));
}

TEST_F(KitPackCfgTest, RecordTakesAPacksFieldsAndContents) {
  CMoxSpecKitPackNode pack;
  pack.SetName(L"建筑工具包");
  pack.SetVersion(L"1.2.0");
  pack.SetId(101);
  pack.SetFreeFlag(static_cast<OV::FreeFlag>(1));
  pack.SetIconURL(L"http://127.0.0.1/icon.png");
  pack.AddTagItem(CTagItem(L"建筑", 1));
  CUnloadAppInfo unload;
  unload.SetButtonName(L"建筑工具");
  pack.SetUnloadAppInfo(unload);
  CLocalKitPackNode record;
  record.SetLoadFlag(true);
  // InitDatas copies the pack's fields into the record. The test expects InstallType_ACADPlugin
  // although the pack never sets a type, and expects the Load flag set before the call to stay.
  record.InitDatas(&pack);
  EXPECT_TRUE(record.IsValid());
  EXPECT_EQ(record.GetInstallType(), OV::InstallType_ACADPlugin);
  EXPECT_EQ(record.GetUnloadAppInfo().GetButtonName(), L"建筑工具");
  EXPECT_TRUE(record.GetLoadFlag()) << "the Load flag stays";
}

}  // namespace
