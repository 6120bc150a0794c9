// Holding the user's terminal: raw mode, the alternate screen, Alt sending Esc; and giving
// it back on every way out, from signal handlers too. There is one terminal per process, so
// this is one piece of process state.
#pragma once

namespace vardeno::terminal_session {

// What signal handlers leave for the program's own loop.
enum Event : unsigned {
  kResized = 1,  // SIGWINCH
  kResumed = 2,  // back from a stop: the terminal shows something else now
};

// Saves the terminal's settings, sets raw mode and the alternate screen, and installs the
// handlers that restore the terminal on SIGTERM, SIGHUP, SIGINT, SIGQUIT and crash signals,
// and around SIGTSTP/SIGCONT. `speaker` is silenced on the way out. False when the
// terminal's settings cannot be read or set.
bool Take(int inFd, int outFd, bool speaker);

// Cooked mode, the main screen, the cursor visible; the handlers removed. Safe to call twice.
void Give();

bool Active();

// Readable when an event is waiting; TakeEvents() empties it.
int EventDescriptor();
unsigned TakeEvents();

}  // namespace vardeno::terminal_session
