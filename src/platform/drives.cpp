// Simple first form: no aliases, exact-case lookup below the root.
#include "platform/drives.h"

#include <dirent.h>
#include <strings.h>
#include <unistd.h>

#include <cctype>

#include "platform/io_result.h"

namespace vardeno {

DriveTable drives;

namespace {
int Index(char letter) { return std::toupper(static_cast<unsigned char>(letter)) - 'A'; }
}  // namespace

DriveTable::DriveTable() {
  drives[Index('A')].state = DriveState::NotReady;
  drives[Index('B')].state = DriveState::NotReady;
  drives[Index('C')].state = DriveState::Mapped;
}

void DriveTable::map(char letter, std::string hostRoot) {
  while (!hostRoot.empty() && hostRoot.back() == '/') hostRoot.pop_back();
  drive(letter) = Drive{DriveState::Mapped, hostRoot, ""};
}

void DriveTable::setNotReady(char letter) { drive(letter) = Drive{DriveState::NotReady, "", ""}; }

DriveTable::Drive& DriveTable::drive(char letter) { return drives[Index(letter)]; }
const DriveTable::Drive& DriveTable::drive(char letter) const { return drives[Index(letter)]; }

std::string DriveTable::encode() const { return {}; }
std::optional<DriveTable> DriveTable::decode(std::string_view) { return std::nullopt; }

void ResetDrives() {
  drives = DriveTable{};
  char buffer[4096];
  if (::getcwd(buffer, sizeof buffer) != nullptr) {
    std::string dos = DosPathOfHost(buffer);
    if (dos.size() > 2) drives.drive('C').currentDir = dos.substr(2);
  }
}

HostPath ResolveDosPath(std::string_view dosPath) {
  char letter = 'C';
  if (dosPath.size() >= 2 && dosPath[1] == ':') {
    letter = dosPath[0];
    dosPath.remove_prefix(2);
  }
  if (!std::isalpha(static_cast<unsigned char>(letter))) return {kIoInvalidDrive, {}};
  const auto& d = drives.drive(letter);
  if (d.state == DriveState::Invalid) return {kIoInvalidDrive, {}};
  if (d.state == DriveState::NotReady) return {kIoDriveNotReady, {}};
  std::string rel(dosPath);
  if (rel.empty() || rel[0] != '\\') rel = d.currentDir + "\\" + rel;
  std::string host = d.hostRoot;
  std::size_t start = 0;
  while (start <= rel.size()) {
    std::size_t end = rel.find('\\', start);
    if (end == std::string::npos) end = rel.size();
    std::string part = rel.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      host.erase(host.rfind('/') == std::string::npos ? 0 : host.rfind('/'));
      continue;
    }
    std::string found = part;
    if (DIR* dir = ::opendir(host.empty() ? "/" : host.c_str())) {
      while (const dirent* e = ::readdir(dir)) {
        if (::strcasecmp(e->d_name, part.c_str()) == 0) {
          found = e->d_name;
          break;
        }
      }
      ::closedir(dir);
    }
    host += '/';
    host += found;
  }
  if (host.empty()) host.assign(1, '/');
  return {kIoOk, host};
}

std::string DosPathOfHost(std::string_view hostPath) {
  std::string out = "C:";
  if (hostPath.empty() || hostPath[0] != '/') return {};
  for (char c : hostPath) {
    out += c == '/' ? '\\' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace vardeno
