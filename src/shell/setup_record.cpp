#include "shell/setup_record.h"

#include <cstring>
#include <optional>
#include <string>

#include "platform/drives.h"
#include "platform/io_result.h"
#include "platform/program_exit.h"
#include "shell/globals.h"
#include "ui/crt.h"
#include "ui/primitives.h"

namespace vardeno {

using namespace literals;

namespace {

// Record 0 as the file held it when the run began; none for a file this run created.
std::optional<SetupRecord> recordOnDisk;

std::string ConfigDosPath() {
  if (!state.ConfigHostPath.empty()) return DosPathOfHost(state.ConfigHostPath);
  return state.HomeDir.str() + "vardeno.cfg";
}

std::string ConfigHostPath() {
  if (!state.ConfigHostPath.empty()) return state.ConfigHostPath;
  const HostPath resolved = ResolveDosPath(ConfigDosPath());
  if (resolved.ioResult != kIoOk) {
    RunTimeError(resolved.ioResult, "cannot reach the configuration file " + ConfigDosPath());
  }
  return resolved.path;
}

void CutOverlongStrings(SetupRecord& r) {
  for (auto& slot : r.PackSwitches.items) slot.clampLength();
  for (auto& slot : r.UnpackSwitches.items) slot.clampLength();
  r.FromDir.clampLength();
  r.FileMask.clampLength();
  r.ToPath.clampLength();
  r.ProgramDir.clampLength();
  r.ArchiveName.clampLength();
}

void ShowConfigError() {
  text.clear();
  text.writeLine();
  text.writeLine();
  text.writeLine();
  text.write(7);
  text.writeLine("                           Fejl i VARDENO.CFG!"_cp);
  text.writeLine("                     Slet vardeno.cfg og prøv igen."_cp);
  TimedWait(5);
  EndProgram(0);
}

// After a failed write (a full disk or a file-size limit can stop it half-way): the
// record as it was, or the empty file again, so that no part of a record is left. What
// fails here too has failed already; the report that follows is about the first failure.
void PutBackEarlierContent(DosFile& file, const std::string& host) {
  if (recordOnDisk) {
    if (file.seek(0) == kIoOk) (void)file.write(&*recordOnDisk, sizeof *recordOnDisk);
  } else {
    (void)file.create(host);
  }
}

[[noreturn]] void ConfigFailure(int code, const char* what, const std::string& host) {
  RunTimeError(code, std::string(what) + " the configuration file " + ConfigDosPath() + " (" +
                         host + ")");
}

}  // namespace

void SetDefaults() {
  SetupRecord& r = Setup();
  for (auto& slot : r.PackSwitches.items) slot.clear();
  for (auto& slot : r.UnpackSwitches.items) slot.clear();
  r.FromDir = "c:\\";
  r.FileMask = "*.*";
  r.ToPath = "a:";
  r.ProgramDir.clear();
  r.ArchiveName = "ny";
  r.SoundOn = 2;
  r.HelpOn = 2;
  r.Method = 1;
  r.PasswordOn = 2;
  const std::uint8_t colours[8] = {4, 0, 5, 0, 7, 15, 1, 4};
  for (std::size_t i = 1; i <= 8; ++i) r.Colours[i] = colours[i - 1];
}

void LoadConfig() {
  const std::string host = ConfigHostPath();
  DosFile& file = state.ConfigFile;
  if (file.openExisting(host) != kIoOk) {
    if (const int code = file.create(host); code != kIoOk) ConfigFailure(code, "cannot create", host);
    recordOnDisk.reset();
    SetDefaults();
    return;
  }
  SetupRecord loaded;
  if (file.seek(0) != kIoOk || file.read(&loaded, sizeof loaded) != kIoOk) {
    file.close();
    ShowConfigError();
  }
  recordOnDisk = loaded;
  Setup() = loaded;
  CutOverlongStrings(Setup());
  Setup().PackSwitches[kPackPasswordSlot].clear();
  Setup().UnpackSwitches[kUnpackPasswordSlot].clear();
}

void SaveConfig() {
  SetupRecord& r = Setup();
  CutOverlongStrings(r);
  r.PackSwitches[kPackPasswordSlot].clear();
  r.UnpackSwitches[kUnpackPasswordSlot].clear();
  // The bytes beyond a password slot's length are cleared too, so that no password
  // typed in this run reaches the disk in any form.
  r.PackSwitches[kPackPasswordSlot].chars.fill(0);
  r.UnpackSwitches[kUnpackPasswordSlot].chars.fill(0);
  const std::string host = ConfigHostPath();
  DosFile& file = state.ConfigFile;
  if (const int code = file.seek(0); code != kIoOk) ConfigFailure(code, "cannot position in", host);
  if (const int code = file.write(&r, sizeof r); code != kIoOk) {
    PutBackEarlierContent(file, host);
    ConfigFailure(code, "cannot write", host);
  }
  if (const int code = file.close(); code != kIoOk) ConfigFailure(code, "cannot close", host);
}

}  // namespace vardeno
