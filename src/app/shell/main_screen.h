// The fixed main screen: the date line, the status panels under the pull-downs, the long
// command line behind F2, and the clock on the menu bar.
#pragma once

namespace vardeno {

enum class PanelKind { Pack, Unpack, Other };

void DateLine();
void DrawPanels();
void RefreshPanels(PanelKind kind);
void ShowLongCommandLine();
// Shows the time on the menu bar until a key is waiting; the key is not read.
void ClockWait();

}  // namespace vardeno
