/*
 * Checks where the port's link is placed for given values of XDG_CONFIG_HOME and HOME; an empty or
 * relative first value counts as unset.
 */
#include "irsim/port_path.h"

#include <gtest/gtest.h>

namespace {

TEST(PortPathTest, FollowsXdgConfigHomeOrFallsBackToDotConfig) {
  const struct {
    const char* xdg;
    const char* home;
    int32_t port;
    std::optional<std::string> link;
  } cases[] = {
      {"/x/cfg", "/home/u", 9, "/x/cfg/irdump/COM9"},
      {nullptr, "/home/u", 3, "/home/u/.config/irdump/COM3"},
      {"", "/home/u", 12, "/home/u/.config/irdump/COM12"},
      {"cfg", "/home/u", 1, "/home/u/.config/irdump/COM1"},
      {nullptr, nullptr, 9, std::nullopt},
      {"cfg", "home", 9, std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<PortPath> path = PortPathFor(c.xdg, c.home, c.port);
    // Has to end the test on a mismatch: further down, a path that is set is taken to mean that
    // `c.link` is set too.
    ASSERT_EQ(path.has_value(), c.link.has_value());
    if (!path) continue;
    EXPECT_EQ(path->link, *c.link);
    EXPECT_EQ(path->directory + "/COM" + std::to_string(c.port), path->link);
  }
}

}  // namespace
