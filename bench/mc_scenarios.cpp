// Midnight Commander's side: `mc -u` with a fresh home, so that it starts as on a first day.
#include "scenarios.h"

namespace bench {
namespace {

std::vector<std::string> McCommand(const Bench& bench) { return {bench.mc, "-u"}; }

bool PanelsChanged(const Snapshot& before, const Snapshot& after) { return !(before.cells == after.cells); }

bool BigListed(const Snapshot& s) {
  return McPanelsShown(s) && CountNumberedNames(s, "f", ".dat", 1, kColumns) >= 15;
}

void Quit(Session& s) {
  s.key(VTermKey(VTERM_KEY_FUNCTION(10)));
  s.quit("", milliseconds(2000));
}

}  // namespace

bool McPanelsShown(const Snapshot& s) {
  return s.text(1).find("Left") != std::string::npos && s.text(25).find("Quit") != std::string::npos &&
         s.contains("/..") && s.text(2).find("┐") != std::string::npos && s.contains("┘");
}

void McMainSession(Bench& bench) {
  const ScratchEnvironment scratch(bench);
  Environment env = scratch.env;
  env.directory = bench.smallDir;
  Session s(McCommand(bench), env);
  const auto shown = s.waitScreen(McPanelsShown, milliseconds(100), milliseconds(5000));
  if (!shown) {
    Dump(s.screen());
    bench.results.note("mc: the panels did not show");
    return;
  }
  bench.results.add("mc.start", Milliseconds(*shown - s.started()));
  MeasureResponse(bench, s, "mc.down", [&] { s.key(VTERM_KEY_DOWN); }, PanelsChanged, false);
  bench.results.add("mc.rss", double(s.peakResidentKiB()));
  Quit(s);
}

void McBrowserSessions(Bench& bench) {
  {
    // The same work as vardeno's browser: Enter on big/ and wait for its first page.
    const ScratchEnvironment scratch(bench);
    Environment env = scratch.env;
    env.directory = bench.browseRoot;
    Session s(McCommand(bench), env);
    if (!s.waitScreen([](const Snapshot& x) { return McPanelsShown(x) && x.contains("/big"); },
                      milliseconds(100), milliseconds(5000))) {
      bench.results.note("mc: the panels did not show in " + bench.browseRoot);
      return;
    }
    s.key(VTERM_KEY_DOWN);  // from /.. to /big
    s.waitOutput(milliseconds(60), milliseconds(2000));
    const auto pressed = Clock::now();
    s.key(VTERM_KEY_ENTER);
    const auto shown = s.waitScreen(BigListed, milliseconds(100), milliseconds(15000));
    if (shown) {
      bench.results.add("mc.big", Milliseconds(*shown - pressed));
      bench.results.add("mc.bigrss", double(s.peakResidentKiB()));
    } else {
      bench.results.note("mc: big/ did not show after Enter");
    }
    Quit(s);
  }
  {
    const ScratchEnvironment scratch(bench);
    Environment env = scratch.env;
    env.directory = bench.browseRoot + "/big";
    Session s(McCommand(bench), env);
    const auto shown = s.waitScreen(BigListed, milliseconds(100), milliseconds(15000));
    if (shown) bench.results.add("mc.bigstart", Milliseconds(*shown - s.started()));
    else bench.results.note("mc: did not show big/ when started in it");
    Quit(s);
  }
}

}  // namespace bench
