#include "app/operations/listing_viewer.h"

#include <string>

#include "platform/drives.h"
#include "platform/io_result.h"
#include "platform/text_file.h"
#include "model/program_state.h"
#include "ui/crt.h"
#include "ui/primitives.h"

namespace vardeno {

using namespace literals;

namespace {

constexpr std::size_t kLineWidth = 80;

// Enter or Esc; every other code is passed over. True for Esc.
bool WaitEnterOrEsc() {
  for (;;) {
    const std::uint8_t key = ReadKey();
    if (key == kEnter) return false;
    if (key == kEsc) return true;
  }
}

}  // namespace

void ListingViewer() {
  ShortString<14>& entry = state.BrowseEntry;
  if (entry == ".\\" || entry == "..\\") return;
  ShortString<80> name = state.BrowsePath;
  name.append(entry);
  name.cutTo(name.size() == 0 ? 0 : name.size() - 1);
  if (!entry.empty()) entry.cutTo(entry.size() - 1);

  const HostPath host = ResolveDosPath(state.drives, name);
  TextFileReader file;
  if (host.ioResult != kIoOk || file.open(host.path) != kIoOk) return;

  int line = 1;
  text.textBackground(1);
  text.setWindow(1, 1, kScreenColumns, kScreenRows);
  text.clear();
  while (!file.eof()) {
    text.textColour(15);
    WriteAt(2, 25, "VardenoView: ");
    text.write(entry);
    text.write(" - Fortsæt tryk <Enter>, afbryd tryk <Esc>"_cp);
    text.gotoXY(1, 24);
    for (std::size_t i = 0; i < kLineWidth; ++i) text.write(0xC4);
    text.textColour(14);
    WriteAt(71, 25, "* Mere *");
    WriteAt(1, line, file.readLine(kLineWidth));
    if (++line == 24) {
      if (WaitEnterOrEsc()) return;
      text.clear();
      line = 1;
    }
  }
  WriteAt(71, 25, "* Slut *");
  Beep(1000, 50);
  WaitEnterOrEsc();
}

}  // namespace vardeno
