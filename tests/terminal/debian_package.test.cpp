// The Debian package as a user meets it: made from this build, unpacked into a scratch
// root whose program directory may not be written, started there in a real terminal. The
// first start is ready to pack with the package's own stand-ins, and the settings go to
// the user's XDG_CONFIG_HOME.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "support/read_only_directory.h"
#include "terminal/installed_program.h"

namespace vardeno::testing {
namespace {

bool Succeeds(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The package made by CPack from the build, in `dir`.
fs::path MakePackage(const fs::path& dir) {
  const std::string log = (dir / "cpack.log").string();
  if (!Succeeds("cpack -G DEB --config " + ShellQuoted(std::string(VARDENO_BUILD_DIR) + "/CPackConfig.cmake") +
                " -B " + ShellQuoted(dir.string()) + " >" + ShellQuoted(log) + " 2>&1")) {
    ADD_FAILURE() << "cpack failed:\n" << ReadFile(log);
    return {};
  }
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".deb") return entry.path();
  }
  ADD_FAILURE() << "no package made:\n" << ReadFile(log);
  return {};
}

TEST(DebianPackage, TheInstalledProgramPacksWithItsStandInsAndKeepsUserSettings) {
  if (!TmuxAvailable()) GTEST_SKIP() << "tmux is not installed";
  for (const char* tool : {"/usr/bin/zip", "/usr/bin/unzip", "/usr/bin/dpkg-deb"}) {
    if (::access(tool, X_OK) != 0) GTEST_SKIP() << tool << " is not installed";
  }
  ShortTempDir t;
  fs::create_directories(t / "pkg");
  const fs::path package = MakePackage(t / "pkg");
  ASSERT_FALSE(package.empty());
  ASSERT_TRUE(Succeeds("dpkg -x " + ShellQuoted(package.string()) + " " + ShellQuoted((t / "root").string())));
  const fs::path lib = t / "root" / "usr" / "lib" / "vardeno";
  ReadOnlyDirectory readOnly(lib);
  if (!readOnly.holds()) GTEST_SKIP() << "no way to make a directory read-only here";
  fs::create_directories(t / "work");
  const std::string environment = "HOME=" + ShellQuoted((t / "home").string()) +
                                  " XDG_CONFIG_HOME=" + ShellQuoted((t / "config").string()) +
                                  " XDG_DATA_HOME=" + ShellQuoted((t / "data").string());
  const std::string program = ShellQuoted((t / "root" / "usr" / "bin" / "vardeno").string());
  const fs::path record = t / "config" / "vardeno" / "vardeno.cfg";

  // --help names the user's file and writes nothing.
  const std::string help = CommandOutput("cd " + ShellQuoted((t / "work").string()) + " && env " + environment +
                                         " " + program + " --help </dev/null");
  EXPECT_NE(help.find("Settings file: " + record.string() + "\n"), std::string::npos) << help;
  EXPECT_FALSE(fs::exists(t / "config"));

  TmuxSession tmux("cd " + ShellQuoted((t / "work").string()) + " && env -u COLORTERM " + environment + " " +
                   program + " /s; echo \"exit=$?\"; exec sleep 600");
  ASSERT_TRUE(tmux.waitForText("│ Start")) << tmux.capture();
  EXPECT_EQ(tmux.capture().find("PRG.EXE"), std::string::npos) << "the notice came:\n" << tmux.capture();
  tmux.sendKeys("S");
  ASSERT_TRUE(tmux.waitForText("Rod katalog")) << tmux.capture();
  tmux.sendKeys("Enter");
  ASSERT_TRUE(tmux.waitForText("Afbryder")) << tmux.capture();
  tmux.sendKeys("Enter");
  ASSERT_TRUE(tmux.waitForText("Tryk på <Enter>")) << tmux.capture();
  EXPECT_NE(tmux.capture().find("2 file(s) packed into"), std::string::npos) << tmux.capture();
  tmux.sendKeys("Enter");
  ASSERT_TRUE(tmux.waitForText("| Oversigt |")) << tmux.capture();
  tmux.sendKeys("Q");
  ASSERT_TRUE(tmux.waitForText("exit=0")) << tmux.capture();

  const fs::path archive = t / "data" / "vardeno" / "packed" / "ny.zip";
  EXPECT_EQ(CommandOutput("unzip -Z1 " + ShellQuoted(archive.string()) + " | sort"),
            "laes_mig.txt\ntekster/vers.txt\n");
  const std::string bytes = ReadFile(record);
  ASSERT_EQ(bytes.size(), kSetupRecordSize);
  const std::string prg = "c:\\tmp\\" + t.path().filename().string() + "\\root\\usr\\lib\\vardeno\\prg\\";
  EXPECT_EQ(bytes.substr(925, 1 + prg.size()), std::string(1, static_cast<char>(prg.size())) + prg);
  EXPECT_FALSE(fs::exists(lib / "vardeno.cfg"));
}

}  // namespace
}  // namespace vardeno::testing
