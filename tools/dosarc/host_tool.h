// Runs a host archiver: by absolute path, without a shell, in its own session (so that no
// tool can open the terminal to ask a question), with its input from /dev/null, an output
// cap, and a watch on its progress. It dies with the stand-in, however that ends.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace dosarc {

struct HostRun {
  bool started = false;    // false: the program is missing or could not be executed
  int exitCode = -1;       // the tool's exit code, or -1 when it did not exit by itself
  bool timedOut = false;   // killed at the time limit
  bool stalled = false;    // killed for doing nothing at all for the stall time
  bool capped = false;     // killed for printing more than the cap
  bool interrupted = false;  // killed, or never started, because we were interrupted
  std::string output;      // stdout and stderr, interleaved, at most the cap

  bool succeeded() const { return started && exitCode == 0; }
  bool stopped() const { return timedOut || stalled || capped || interrupted; }  // by us
};

struct HostLimits {
  // A tool that prints nothing and reads and writes nothing for this long is stuck (a
  // host arj looping over a name). Any real archiver reads or writes several times a
  // second, so a slow job is never taken for a stuck one.
  std::chrono::seconds stall{120};
  // Only where the system does not tell what a tool reads and writes: the whole run.
  std::chrono::seconds time{1800};
  std::size_t outputBytes = 4u << 20;
};

// argv[0] is the absolute path of the program.
HostRun RunHostTool(const std::vector<std::string>& argv, const std::string& workingDir,
                    const HostLimits& limits = {});

// True when the host program is there and executable.
bool HostToolPresent(const std::string& path);

// Set by SIGINT/SIGTERM/SIGHUP/SIGQUIT: a running tool is then ended, no other is started,
// and the caller cleans up.
bool Interrupted();
void InstallInterruptHandlers();

}  // namespace dosarc
