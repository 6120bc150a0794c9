#include "app/shell/main_screen.h"

#include <string>

#include "model/archiver_table.h"
#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/primitives.h"
#include "ui/windows.h"

namespace vardeno {

using namespace literals;

namespace {

constexpr std::string_view kWeekdays[7] = {"Søndag"_cp,  "Mandag"_cp, "Tirsdag"_cp, "Onsdag"_cp,
                                           "Torsdag"_cp, "Fredag"_cp, "Lørdag"_cp};

void Blanks(int column, int row, int count) {
  text.gotoXY(column, row);
  for (int i = 0; i < count; ++i) text.write(' ');
}

std::string PasswordRemark() {
  const SetupRecord& r = Setup();
  std::string remark;
  if (r.PasswordOn == 1 && state.Password.empty() && MethodIsOneOf({1, 2, 5, 7, 8, 9})) {
    remark = "(?)";
  } else if (!state.Password.empty()) {
    remark = "(" + std::string(state.Password.size(), '*') + ")";
  }
  if (r.PasswordOn == 1 && MethodIsOneOf({3, 4, 6, 10, 11})) remark = "(Kodning ikke mulig)";
  return remark;
}

}  // namespace

void DateLine() {
  const CalendarDate date = console->date();
  text.textColour(0);
  text.textBackground(7);
  LowerCase(state.HomeDir);
  WriteAt(2, 25, "Vardeno: ");
  text.write(state.HomeDir.view().substr(0, 45));
  WriteAt(60, 25, "│ "_cp);
  text.write(kWeekdays[static_cast<std::size_t>(date.dayOfWeek) % 7]);
  text.write(" " + std::to_string(date.day) + "/" + std::to_string(date.month) + " " +
             std::to_string(date.year));
}

void DrawPanels() {
  const auto& colours = Setup().Colours;
  text.textColour(colours[5]);
  DrawBox(2, 9, 74, 7);
  DrawBox(2, 18, 74, 1);
  text.textColour(colours[6]);
  WriteAt(33, 9, "| Oversigt |");
  WriteAt(31, 18, "| Kommandolinie |");
  text.textColour(colours[5]);
  DrawBox(57, 10, 17, 1);
  DrawBox(57, 14, 17, 1);
  for (int row = 10; row <= 16; ++row) WriteAt(55, row, "│"_cp);
  text.textColour(colours[6]);
  WriteAt(4, 11, "Fra.: ");
  WriteAt(4, 13, "Til.: ");
  WriteAt(4, 15, "Navn: ");
  WriteAt(59, 10, "| Kompression |");
  WriteAt(59, 14, "| PakkeMetode |");
  WriteAt(59, 11, "- - - - - - - - ");
  WriteAt(59, 15, state.ArchiveExt);
}

void RefreshPanels(PanelKind kind) {
  SetupRecord& r = Setup();
  const auto& colours = r.Colours;
  text.textColour(colours[8]);
  WriteAt(59, 11, "- - - - - - - - ");
  WriteAt(59, 15, state.ArchiveExt);
  for (const int row : {11, 13, 15}) Blanks(11, row, 44);
  WriteAt(11, 13, r.ToPath);
  if (const ArchiverProfile* profile = ProfileOf(r.Method)) state.ArchiveExt = profile->shortName;
  WriteAt(11, 15, r.ArchiveName);
  text.write(".");
  text.write(state.ArchiveExt);
  text.write(" ");
  text.write(PasswordRemark());
  Blanks(59, 15, 16);
  WriteAt(59, 15, state.ArchiveExt);
  text.write(" ");
  text.write(state.ArchiverExe);
  text.textColour(colours[5]);
  WriteAt(62, 15, ":");
  text.textColour(colours[8]);

  ShortString<140>& line = state.CommandLine;
  line.clear();
  switch (kind) {
    case PanelKind::Pack: {
      std::string from = r.FromDir.str() + r.FileMask.str();
      WriteAt(11, 11, std::string_view(from).substr(0, 44));
      Blanks(59, 11, 16);
      WriteAt(59, 11, r.CompressionLabel);
      if (r.Method == kHa) {
        if (r.PackSwitches[5] == "1") WriteAt(59, 11, "ASC");
        if (r.PackSwitches[6] == "2") WriteAt(63, 11, "HSC");
        if (r.PackSwitches[4] == "0") WriteAt(67, 11, "KOPI");
      }
      for (std::size_t slot = 1; slot <= 10; ++slot) line.append(r.PackSwitches[slot]);
      line.append(r.ToPath);
      line.append(r.ArchiveName);
      line.append(" ");
      line.append(r.FromDir);
      line.append(r.FileMask);
      break;
    }
    case PanelKind::Unpack:
      WriteAt(11, 11, r.FromDir);
      for (std::size_t slot = 1; slot <= 6; ++slot) line.append(r.UnpackSwitches[slot]);
      line.append(r.FromDir);
      line.append(r.ArchiveName);
      line.append(" ");
      line.append(r.ToPath);
      break;
    case PanelKind::Other:
      WriteAt(11, 11, r.FromDir);
      line = "Vardeno version 2.0";
      break;
  }
  Blanks(5, 19, 70);
  WriteAt(5, 19, line.view().substr(0, 70));
  text.textColour(colours[5]);
  WriteAt(67, 20, line.size() > 70 ? "| -> F2 |" : "─────────"_cp);
  text.textColour(colours[8]);
}

void ShowLongCommandLine() {
  if (state.CommandLine.size() <= 70) return;
  WindowRecord& w = windows.CommandLineWindow;
  w.FrameColour = Setup().Colours[5];
  w.Background = Setup().Colours[2];
  OpenWindow(w);
  text.clear();
  WriteAt(2, 1, state.CommandLine.view().substr(70));
  while (ReadKey() != kEsc) {
  }
  CloseWindow(w);
}

void ClockWait() {
  WindowRecord& w = windows.ClockWindow;
  w.setRect(69, 1, 81, 3);
  w.FrameStyle = 0;
  OpenWindow(w);
  do {
    const TimeOfDay now = console->timeOfDay();
    const auto two = [](int n) { return std::string(1, char('0' + n / 10)) + char('0' + n % 10); };
    WriteAt(2, 1, std::to_string(now.hour) + ":" + two(now.minute) + "." + two(now.second) + " ");
  } while (!KeyPressed());
  w.setRect(21, 6, 40, 10);
  w.FrameStyle = 2;
  CloseWindow(w);
}

}  // namespace vardeno
