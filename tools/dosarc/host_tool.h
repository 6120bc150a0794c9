// Runs a host archiver: by absolute path, without a shell, in its own session (so that no
// tool can open the terminal to ask a question), with its input from /dev/null, under a
// time limit and an output cap.
#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace dosarc {

struct HostRun {
  bool started = false;    // false: the program is missing or could not be executed
  int exitCode = -1;       // the tool's exit code, or -1 when it did not exit by itself
  bool timedOut = false;   // killed at the time limit
  bool capped = false;     // killed for printing more than the cap
  bool interrupted = false;  // killed because we were interrupted
  std::string output;      // stdout and stderr, interleaved, at most the cap

  bool succeeded() const { return started && exitCode == 0; }
};

struct HostLimits {
  std::chrono::seconds time{1800};
  std::size_t outputBytes = 4u << 20;
};

// argv[0] is the absolute path of the program.
HostRun RunHostTool(const std::vector<std::string>& argv, const std::string& workingDir,
                    const HostLimits& limits = {});

// True when the host program is there and executable.
bool HostToolPresent(const std::string& path);

// Set by SIGINT/SIGTERM/SIGHUP; a running tool is then ended and the caller cleans up.
bool Interrupted();
void InstallInterruptHandlers();

}  // namespace dosarc
