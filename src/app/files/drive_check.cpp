#include "app/files/drive_check.h"

#include <string>

#include "platform/dos_directory.h"
#include "platform/io_result.h"
#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

using namespace literals;

namespace {

struct DiskError {
  int code;
  std::string_view message;
};

// Written at column 8 of the dialog's third row; the leading blanks centre each text.
const DiskError kDiskErrorTexts[] = {
    {2,   "      Filen er ikke fundet"_cp},
    {3,   "      Stien er ikke fundet"_cp},
    {5,   "      Drev er ikke parat"_cp},
    {15,  "      Forkert drev nummer"_cp},
    {100, "    Fejl ved læsning af disk"_cp},
    {101, "   Fejl ved skrivning af disk"_cp},
    {150, "    Disken er skrivebeskyttet"_cp},
    {151, "Bad drive request struct length"_cp},
    {152, "      Drev er ikke parat"_cp},
    {156, "        Disk søge fejl"_cp},
    {157, "      Ukendt media type"_cp},
    {160, "      Drev er ikke parat"_cp},
    {161, "      Drev er ikke parat"_cp},
    {162, "       Hardware Fejl"_cp},
};
constexpr std::string_view kUnknownError = "         Ukendt Fejl";

constexpr int kReadFault = 161;

bool IsLetter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

void ShowBusyMarker() {
  OpenWindow(windows.BusyWindow);
  text.textColour(7);
  WriteAt(2, 1, "\xDB\xDB\xDB \xDB");
}

void RemoveBusyMarker() { CloseWindow(windows.BusyWindow); }

// One probe of the drive in ProbeName; Proceed 3 when it passed.
void ProbeOnce() {
  ShowBusyMarker();
  const ProbeOutcome probe = ProbeWrite(state.drives, state.ProbeName.view());
  const std::string drive(1, state.ProbeName.at(1));
  if (probe.create == kIoOk && probe.erase == kIoOk) {
    state.Proceed = 3;
    RemoveBusyMarker();
  } else if (probe.create == kIoOk) {
    // Written but not removable: a fault of the drive, for the user to see.
    RemoveBusyMarker();
    DiskErrorDialog(drive, probe.erase);
  } else if (probe.create == kIoAccessDenied || probe.create == kReadFault) {
    // Refused: still usable for reading when nothing named like the probe is in the way.
    DirectorySearch search;
    search.FindFirst(state.drives, state.ProbeName.str() + "*.*", kAttrAnyFile);
    RemoveBusyMarker();
    if (search.DosError == kIoNoMoreFiles) {
      state.Proceed = 3;
    } else {
      DiskErrorDialog(drive, probe.create);
    }
  } else {
    RemoveBusyMarker();
    DiskErrorDialog(drive, probe.create);
  }
}

void WriteChoice(int choice) {
  switch (choice) {
    case 1: WriteAt(7, 5, "Skift drev"); break;
    case 2: WriteAt(21, 5, "Prøv igen"_cp); break;
    default: WriteAt(34, 5, "Afbryd"); break;
  }
}

void StandardChoiceWindow() {
  windows.ChoiceWindow.setRect(14, 8, 29, 15);
  windows.ChoiceWindow.FrameColour = 1;
}

void StandardInputWindow() {
  WindowRecord& w = windows.InputWindow;
  w.Left = 3;
  w.Right = 63;
  w.Background = 7;
  w.FrameColour = 4;
}

// The letter prompt of "Vælg": a letter, or Esc (27).
std::uint8_t AskForLetter() {
  CursorOn();
  WindowRecord& w = windows.InputWindow;
  w.setRect(38, 15, 54, 17);
  w.Background = 2;
  w.FrameColour = 15;
  OpenWindow(w);
  std::uint8_t key = 0;
  do {
    Beep(500, 50);
    WriteAt(2, 1, "Vælg drev: "_cp);
    text.gotoXY(13, 1);
    key = ReadKey();
  } while (key != kEsc && !IsLetter(key));
  CloseWindow(w);
  StandardInputWindow();
  CursorOff();
  return key;
}

}  // namespace

std::string_view DiskErrorText(int code) {
  for (const auto& e : kDiskErrorTexts) {
    if (e.code == code) return e.message;
  }
  return kUnknownError;
}

void CheckDrive(char letter) {
  state.Proceed = 1;
  state.ProbeName = IsLetter(static_cast<unsigned char>(letter)) ? std::string(1, letter) : "";
  state.ProbeName.append(":test.tst");
  if (!IsLetter(static_cast<unsigned char>(state.ProbeName.at(1)))) {
    state.Proceed = 3;
    return;
  }
  do {
    ProbeOnce();
  } while (state.Proceed != 3 && state.Proceed != 0);
}

void DiskErrorDialog(std::string_view driveText, int code) {
  Beep(100, 60);
  state.Proceed = 1;
  WindowRecord& w = windows.DiskErrorWindow;
  w.Right = 67;
  OpenWindow(w);
  w.Right = 52;
  text.textColour(15 + 128);
  WriteAt(20, 1, "Fejl");
  text.textColour(15);
  WriteAt(2, 1, "Drev: " + std::string(driveText));
  WriteAt(8, 3, DiskErrorText(code));
  const bool fixedDrive = state.NoDriveChange == 1;
  const int lowest = fixedDrive ? 2 : 1;
  int choice = lowest;
  std::uint8_t key = 0;
  for (;;) {
    text.textColour(7);
    WriteAt(7, 5, "Skift drev    Prøv igen    Afbryd"_cp);
    if (fixedDrive) {
      text.textColour(12);
      WriteAt(7, 5, "Skift drev");
    }
    text.textColour(14);
    WriteChoice(choice);
    key = ReadKey();
    if (key == kScanLeft) {
      if (--choice < lowest) choice = 3;
    } else if (key == kScanRight) {
      if (++choice > 3) choice = lowest;
    } else if (key == kEsc || key == kEnter) {
      break;
    }
  }
  CloseWindow(w);
  if (key == kEsc) {
    state.Proceed = 0;
  } else if (choice == 1) {
    ChooseDrive();
    state.ProbeName = state.BrowsePath.view().substr(0, 1);
    state.ProbeName.append(":test");
  } else if (choice == 3) {
    state.Proceed = 0;
  }
}

void ChooseDrive() {
  WindowRecord& w = windows.ChoiceWindow;
  w.setRect(25, 10, 34, 22);
  w.FrameColour = 4;
  OpenWindow(w);
  state.Proceed = 1;
  int row = 5;
  for (;;) {
    Beep(1500, 10);
    text.textColour(0);
    WriteAt(3, 1, "Drev");
    for (int r = 3; r <= 9; ++r) WriteAt(4, r, std::string{static_cast<char>('A' + r - 3), ':'});
    WriteAt(3, 10, "Vælg"_cp);
    text.textColour(4);
    WriteAt(2, row, "\x10");
    const std::uint8_t key = ReadKey();
    WriteAt(2, row, " ");
    if (key == kScanUp) {
      row = row == 3 ? 10 : row - 1;
    } else if (key == kScanDown) {
      row = row == 10 ? 3 : row + 1;
    } else if (key == kEsc) {
      CloseWindow(w);
      StandardChoiceWindow();
      state.Proceed = 0;
      return;
    } else if (key == kEnter) {
      break;
    }
  }
  if (row <= 9) {
    state.BrowsePath = std::string{static_cast<char>('a' + row - 3), ':', '\\'};
  } else {
    const std::uint8_t key = AskForLetter();
    if (key == kEsc) {
      CloseWindow(w);
      StandardChoiceWindow();
      state.Proceed = 0;
      return;
    }
    state.BrowsePath = std::string{static_cast<char>(key), ':', '\\'};
  }
  StandardChoiceWindow();
  CloseWindow(w);
}

}  // namespace vardeno
