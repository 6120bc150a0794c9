// Reading archives made elsewhere (ZOO, RAR), the format this machine only reads (RAR), those
// it can neither make nor read (SQZ, DWC, UC2, HA), and the self-extracting programs of ZIP
// and ARJ.
#include <cstdint>

#include "dosarc/stand_in.h"

namespace vardeno::testing::dosarc {
namespace {

void Put16(std::string& s, unsigned v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char b : data) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

// Stored RAR 2.x-4.x archive: marker, archive header, one file header per member
// (directories flagged 0xE0), end of archive. Header CRCs are the low half of a CRC-32.
std::string MakeRar(const std::vector<std::pair<std::string, std::string>>& members) {
  const auto block = [](unsigned type, unsigned flags, const std::string& body) {
    std::string header;
    header += static_cast<char>(type);
    Put16(header, flags);
    Put16(header, 7 + static_cast<unsigned>(body.size()));
    header += body;
    std::string out;
    Put16(out, Crc32(header) & 0xFFFF);
    return out + header;
  };
  std::string out("Rar!\x1A\x07\x00", 7);
  out += block(0x73, 0, std::string(6, '\0'));
  for (const auto& [name, data] : members) {
    const bool directory = name.back() == '/';
    std::string stored = directory ? name.substr(0, name.size() - 1) : name;
    for (auto& c : stored) c = c == '/' ? '\\' : c;
    std::string body;
    Put32(body, static_cast<std::uint32_t>(data.size()));  // packed
    Put32(body, static_cast<std::uint32_t>(data.size()));  // unpacked
    body += '\0';                                            // host: DOS
    Put32(body, Crc32(data));
    Put32(body, 0x5B9C8000);                                 // 1995-12-28 16:00
    body += static_cast<char>(20);                           // version 2.0
    body += static_cast<char>(0x30);                         // stored
    Put16(body, static_cast<unsigned>(stored.size()));
    Put32(body, directory ? 0x10 : 0x20);
    body += stored;
    out += block(0x74, 0x8000 | (directory ? 0xE0 : 0), body) + data;
  }
  return out + block(0x7B, 0x4000, "");
}

// The CRC-16 of ARC and ZOO (polynomial 0xA001).
unsigned Crc16(const std::string& data) {
  unsigned crc = 0;
  for (unsigned char b : data) {
    crc ^= b;
    for (int i = 0; i < 8; ++i) crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
  }
  return crc;
}

// Stored ZOO 2.x archive: the header, a chain of type-2 directory entries whose variable
// part holds the long name and the directory, and an empty entry that ends the chain.
std::string MakeZoo(const std::vector<std::pair<std::string, std::string>>& members) {
  constexpr std::uint32_t kTag = 0xFDC4A7DC;
  std::string out = std::string("ZOO 2.10 Archive.\x1A") + std::string(2, '\0');
  Put32(out, kTag);
  Put32(out, 34);
  Put32(out, static_cast<std::uint32_t>(-34));
  out += '\2';
  out += '\0';
  const auto entry = [&](std::uint32_t next, std::uint32_t offset, const std::string& data,
                         const std::string& shortName, const std::string& var) {
    std::string e;
    Put32(e, kTag);
    e += '\2';                                 // type
    e += '\0';                                 // stored
    Put32(e, next);
    Put32(e, offset);
    Put16(e, 0x5B9C);                          // date
    Put16(e, 0x8000);                          // time
    Put16(e, Crc16(data));
    Put32(e, static_cast<std::uint32_t>(data.size()));
    Put32(e, static_cast<std::uint32_t>(data.size()));
    e += '\5';
    e += '\1';
    e += '\0';                                 // not deleted
    e += '\0';
    Put32(e, 0);                               // no comment
    Put16(e, 0);
    e += shortName.substr(0, 12) + std::string(13 - std::min<std::size_t>(12, shortName.size()), '\0');
    Put16(e, static_cast<unsigned>(var.size()));
    e += '\x7F';                               // no time zone
    Put16(e, 0);
    return e + var;
  };
  for (const auto& [path, data] : members) {
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "" : path.substr(0, slash);
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    std::string var;
    var += static_cast<char>(name.size() + 1);
    var += static_cast<char>(dir.empty() ? 0 : dir.size() + 1);
    var += name + '\0';
    if (!dir.empty()) var += dir + '\0';
    Put16(var, 0);
    const auto offset = static_cast<std::uint32_t>(out.size() + 56 + var.size());
    out += entry(offset + static_cast<std::uint32_t>(data.size()), offset, data, name, var) + data;
  }
  return out + entry(0, 0, "", "", "");
}

const Tree kMembers = {{"read.me", "hello\n"}, {"sub/data.bin", Noise(3000, 3)}};

struct Foreign {
  const char* name;
  std::string program;
  const char* archive;
  std::string listSwitch, testSwitch;
  std::vector<std::string> unpackSwitches;
  std::vector<std::string> packSwitches;  // empty: this machine makes the format
};

const Foreign kForeign[] = {
    {"Zoo", "Zoo.exe", "ny.zoo", "vf", "VC", {"xS"}, {}},
    {"Rar", "rar.exe", "ny.rar", "l", "t", {"x"}, {"a", "-r", "-ep1"}},
};

class ForeignArchive : public StandIn, public ::testing::WithParamInterface<Foreign> {};

TEST_P(ForeignArchive, ListsTestsAndUnpacksArchivesMadeElsewhere) {
  const Foreign& f = GetParam();
  REQUIRE_HOST("/usr/bin/lsar", "/usr/bin/unar");
  std::vector<std::pair<std::string, std::string>> members(kMembers.begin(), kMembers.end());
  if (f.program == "rar.exe") members.insert(members.begin() + 1, {"sub/", ""});
  const std::string bytes = f.program == "rar.exe" ? MakeRar(members) : MakeZoo(members);
  WriteFile(D(f.archive), bytes);

  const Outcome listed = Run(f.program, {f.listSwitch, Dos('d', "ny")});
  EXPECT_EQ(listed.exitCode, 0) << listed.output;
  EXPECT_NE(listed.output.find("sub/data.bin"), std::string::npos) << listed.output;
  EXPECT_EQ(Run(f.program, {f.testSwitch, Dos('d', "ny")}).exitCode, 0);

  // Zoo unpacks into the current directory: the front end passes no destination.
  std::vector<std::string> unpack = f.unpackSwitches;
  unpack.push_back(Dos('d', "ny"));
  if (f.program != "Zoo.exe") unpack.push_back(Dos('e', ""));
  const Outcome unpacked = Run(f.program, unpack, E("").string());
  ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
  EXPECT_EQ(ReadTree(E("")), kMembers);

  std::string damaged = bytes;
  damaged[damaged.size() - 1500] ^= 0x55;  // inside the data of sub/data.bin
  WriteFile(D(f.archive), damaged);
  const Outcome tested = Run(f.program, {f.testSwitch, Dos('d', "ny")});
  EXPECT_EQ(tested.exitCode, 1) << tested.output;
  EXPECT_NE(tested.output.find("Error: CRC error"), std::string::npos) << tested.output;

  if (f.packSwitches.empty()) return;
  std::vector<std::string> pack = f.packSwitches;
  pack.push_back(Dos('e', "new"));
  pack.push_back(Dos('d', "*.*"));
  const Outcome made = Run(f.program, pack);
  EXPECT_EQ(made.exitCode, 1);
  EXPECT_NE(made.output.find("cannot make them"), std::string::npos) << made.output;
  EXPECT_FALSE(fs::exists(E("new" + std::string(f.archive).substr(2))));
}

INSTANTIATE_TEST_SUITE_P(Formats, ForeignArchive, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

// PAK reads ARC's own methods: an ARC archive under the PAK name is a PAK archive.
TEST_F(StandIn, PakReadsArchivesOfArcMethods) {
  REQUIRE_HOST("/usr/bin/arc", "/usr/bin/nomarch", "/usr/bin/lsar", "/usr/bin/unar");
  WriteTree(D("src"), {{"read.me", "hello\n"}, {"notes.txt", Text(8000)}});
  ASSERT_EQ(Run("pkpak.exe", {"-a", Dos('d', "ny"), Dos('d', "src\\*.*")}).exitCode, 0);
  fs::rename(D("ny.arc"), D("ny.pak"));
  EXPECT_EQ(Run("pak.exe", {"v", Dos('d', "ny")}).exitCode, 0);
  EXPECT_EQ(Run("pak.exe", {"T", Dos('d', "ny")}).exitCode, 0);
  const Outcome unpacked = Run("pak.exe", {"e", Dos('d', "ny"), Dos('e', "")});
  ASSERT_EQ(unpacked.exitCode, 0) << unpacked.output;
  EXPECT_EQ(ReadTree(E("")).size(), 2u);
}

TEST_F(StandIn, FormatsWithoutAHostArchiverSayItInOneLine) {
  // Each with its own pack tail from the default profile, and a list tail.
  const std::vector<std::pair<std::string, std::vector<std::string>>> runs = {
      {"sqz.exe", {"a", "/sp0m3", Dos('d', "ny"), Dos('d', "*.*")}},
      {"sqz.exe", {"l", Dos('d', "ny")}},
      {"dwc.exe", {"ar", Dos('d', "ny"), Dos('d', "/s")}},
      {"dwc.exe", {"xr", Dos('d', "ny.dwc/s"), Dos('e', "")}},
      {"uc.exe", {"a", "-s", Dos('d', "ny"), Dos('d', "*.*")}},
      {"uc.exe", {"e", "-s", Dos('d', "ny"), "#" + Dos('e', "")}},
      {"ha.exe", {"ar1", Dos('d', "ny"), Dos('d', "*.*")}},
      {"ha.exe", {"t", Dos('d', "ny")}},
  };
  for (const auto& [program, words] : runs) {
    const Outcome o = Run(program, words);
    EXPECT_EQ(o.exitCode, 1) << program;
    EXPECT_NE(o.output.find("has no archiver that can make or read"), std::string::npos) << o.output;
    EXPECT_EQ(std::count(o.output.begin(), o.output.end(), '\n'), 1) << o.output;
  }
  const Outcome lha = Run("lha.exe", {"s", "/rxpdl", Dos('d', "ny"), Dos('d', "")});
  EXPECT_EQ(lha.exitCode, 1);
  EXPECT_NE(lha.output.find("cannot make self-extracting LZH"), std::string::npos) << lha.output;
  const Outcome rar = Run("rar.exe", {"s", Dos('d', "ny"), Dos('d', "")});
  EXPECT_EQ(rar.exitCode, 1);
  EXPECT_TRUE(fs::is_empty(E("")));
}

// The programs made must run on this machine and give back the files.
TEST_F(StandIn, ZipAndArjMakeSelfExtractingProgramsThatWork) {
  REQUIRE_HOST("/usr/bin/zip", "/usr/bin/unzip", "/usr/bin/unzipsfx", "/usr/bin/arj");
  const Tree tree = {{"read.me", "hello\n"}, {"sub/data.bin", Noise(9000)}};
  WriteTree(D("src"), tree);
  ASSERT_EQ(Run("pkzip.exe", {"-a", "-r", "-p", "-en", Dos('d', "ny"), Dos('d', "src\\*.*")}).exitCode, 0);
  ASSERT_EQ(Run("arj.exe", {"a", "-r", "-e1", Dos('d', "aj"), Dos('d', "src\\")}).exitCode, 0);

  Outcome o = Run("zip2exe.exe", {Dos('d', "ny"), Dos('e', "")});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  o = Run("arj.exe", {"y", "-je1", Dos('d', "aj"), Dos('e', "")});
  ASSERT_EQ(o.exitCode, 0) << o.output;
  EXPECT_TRUE(fs::exists(D("aj.arj"))) << "the archive itself stays";

  fs::create_directories(D("run/zip"));
  fs::create_directories(D("run/arj"));
  o = RunProgram(E("ny.exe").string(), {"-d", D("run/zip").string()});
  EXPECT_EQ(o.exitCode, 0) << o.output;
  o = RunProgram(E("aj.exe").string(), {"-y"}, D("run/arj").string());
  EXPECT_EQ(o.exitCode, 0) << o.output;
  EXPECT_EQ(ReadTree(D("run/zip")), tree);
  EXPECT_EQ(ReadTree(D("run/arj")), tree);

  // A second conversion does not replace the first program.
  o = Run("zip2exe.exe", {Dos('d', "ny"), Dos('e', "")});
  EXPECT_EQ(o.exitCode, 1);
  EXPECT_NE(o.output.find("exists; it was not overwritten"), std::string::npos) << o.output;
}

}  // namespace
}  // namespace vardeno::testing::dosarc
