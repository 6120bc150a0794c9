// No room for the configuration record at the end of a run: the program's own directory
// on a small file system filled to the last byte, or a file-size limit below one record.
// A record that cannot be written is reported by the run-time error report with the
// file's name and a non-zero exit; the terminal is given back; and the file keeps what it
// held before, never a part of a record.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>

#include <fstream>
#include <string>
#include <vector>

#include "terminal/installed_program.h"

namespace vardeno::testing {
namespace {

// A tmpfs of `bytes` over `dir`, unmounted at the end. The first one moves this test
// process into a mount namespace of its own where it may, so that a test that dies
// leaves nothing mounted; the tmux servers it starts are in it too.
class SmallDisk {
 public:
  SmallDisk(const fs::path& dir, std::uintmax_t bytes) : dir_(dir) {
    static const bool privateMounts =
        ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    (void)privateMounts;
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
  }
  ~SmallDisk() {
    if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  bool mounted() const { return mounted_; }

  // Writes a file until not one byte more fits.
  void fill() const {
    std::FILE* file = std::fopen((dir_ / "filler").c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::setvbuf(file, nullptr, _IONBF, 0);
    const std::vector<char> zeros(64 * 1024);
    for (const std::size_t chunk : {zeros.size(), std::size_t{4096}, std::size_t{1}}) {
      while (std::fwrite(zeros.data(), 1, chunk, file) == chunk) {
      }
      std::clearerr(file);
    }
    std::fclose(file);
    std::ofstream probe(dir_ / "probe");
    probe << 'x' << std::flush;
    EXPECT_FALSE(probe.good()) << "the disk is not full";
  }

 private:
  fs::path dir_;
  bool mounted_ = false;
};

enum class NoRoom { FullDisk, FileSizeLimit };

struct DiskCase {
  const char* name;
  NoRoom noRoom;
  bool earlierFile;   // a record from an earlier run is there
  int exitCode;       // 0: the record is written
};

void PrintTo(const DiskCase& c, std::ostream* out) { *out << c.name; }

class NoRoomForTheRecord : public ::testing::TestWithParam<DiskCase> {
 protected:
  void SetUp() override {
    if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
    const DiskCase& c = GetParam();
    if (c.noRoom == NoRoom::FullDisk) {
      disk_ = std::make_unique<SmallDisk>(home_.path(), fs::file_size(VARDENO_BINARY) + 64 * 1024);
      if (!disk_->mounted()) GTEST_SKIP() << "mounting a tmpfs is not permitted here";
      fs::copy_file(VARDENO_BINARY, home_ / "vardeno");
    }
    if (c.earlierFile) {
      earlier_ = ConfigBytes([&](SetupRecord& r) {
        r.ProgramDir = DosDirectory(home_.path());
        r.ArchiveName = "gammel";
      });
      WriteFile(home_ / "vardeno.cfg", earlier_);
    }
    if (disk_) disk_->fill();
  }

  ShortTempDir home_;
  std::unique_ptr<SmallDisk> disk_;  // after home_: unmounted before it is removed
  std::string earlier_;
};

TEST_P(NoRoomForTheRecord, KeepsTheEarlierFileAndSaysWhichFileFailed) {
  const DiskCase& c = GetParam();
  TerminalProgram program(home_.path(), "/s", c.noRoom == NoRoom::FileSizeLimit ? "ulimit -f 1" : "");
  TmuxSession& t = program.tmux();
  if (!c.earlierFile) {
    ASSERT_TRUE(t.waitForText("FØR DU BEGYNDER")) << t.capture();
    t.sendKeys("Enter");
  }
  ASSERT_TRUE(t.waitForText("│ Start")) << t.capture();
  t.sendKeys("Z");
  ASSERT_TRUE(t.waitForText("Farver")) << t.capture();
  t.sendKeys("V");  // help on: a change to save
  ASSERT_TRUE(t.waitForText("Hjælp   ☻")) << t.capture();
  t.sendKeys("Q");

  ASSERT_TRUE(program.waitForExit(c.exitCode)) << t.capture();
  program.expectTerminalGivenBack();
  const std::string now = ReadFile(home_ / "vardeno.cfg");
  if (c.exitCode == 0) {
    ASSERT_EQ(now.size(), kSetupRecordSize);
    EXPECT_EQ(now[1088], 1) << "HelpOn is not saved";
    EXPECT_EQ(now.substr(682, 1088 - 682), earlier_.substr(682, 1088 - 682));
  } else {
    const std::string screen = t.capture();
    EXPECT_NE(screen.find("Runtime error 101: cannot write the configuration file"), std::string::npos)
        << screen;
    EXPECT_NE(screen.find("vardeno.cfg"), std::string::npos) << screen;
    EXPECT_TRUE(fs::exists(home_ / "vardeno.cfg"));
    EXPECT_EQ(now, earlier_) << "the file does not hold what it held before";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoRoomForTheRecord,
    ::testing::Values(
        // A new file stays empty, as the run created it.
        DiskCase{"FullDiskNewFile", NoRoom::FullDisk, false, 101},
        // Overwriting a record in place takes no new room: the settings are saved.
        DiskCase{"FullDiskEarlierFile", NoRoom::FullDisk, true, 0},
        // The limit stops the write half-way through the record.
        DiskCase{"SizeLimitNewFile", NoRoom::FileSizeLimit, false, 101},
        DiskCase{"SizeLimitEarlierFile", NoRoom::FileSizeLimit, true, 101}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vardeno::testing
