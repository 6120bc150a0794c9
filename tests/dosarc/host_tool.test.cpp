// The watch on a running host tool: one that does nothing at all is stopped after the
// stall time, one that keeps reading or writing is left to finish however long it takes.
#include <gtest/gtest.h>

#include "host_tool.h"

namespace vardeno::testing::dosarc {
namespace {

using ::dosarc::HostLimits;
using ::dosarc::RunHostTool;

HostLimits ShortStall() {
  HostLimits limits;
  limits.stall = std::chrono::seconds(2);
  return limits;
}

TEST(HostTool, AToolThatDoesNothingIsStopped) {
  const auto run = RunHostTool({"/bin/sleep", "60"}, "", ShortStall());
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.stalled);
  EXPECT_EQ(run.exitCode, -1);
}

// Quiet on its output, but reading and writing in small steps for longer than the stall time.
TEST(HostTool, AQuietToolThatWorksIsNotStopped) {
  const auto run = RunHostTool(
      {"/bin/sh", "-c",
       "i=0; while [ $i -lt 12 ]; do head -c 100 /dev/zero > /dev/null; sleep 0.3; i=$((i+1)); done"},
      "", ShortStall());
  EXPECT_FALSE(run.stalled);
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

TEST(HostTool, AToolThatPrintsNowAndThenIsNotStopped) {
  const auto run = RunHostTool(
      {"/bin/sh", "-c", "for i in 1 2 3 4 5 6; do echo $i; sleep 0.5; done"}, "", ShortStall());
  EXPECT_FALSE(run.stalled);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.output, "1\n2\n3\n4\n5\n6\n");
}

}  // namespace
}  // namespace vardeno::testing::dosarc
