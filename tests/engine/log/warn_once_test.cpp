/*
 * Checks that a warning key is logged once per holder, that holders do not share what they have
 * seen, and that clear lets a key be logged again.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"

using namespace engine;

TEST(WarnOnce, EachKeyIsLoggedOncePerHolderUntilCleared) {
    log::Capture capture;
    log::Once a, b;
    for (int i = 0; i < 3; ++i) {
        log::warnOnce(a, "camera", "Rig: no camera on '{}'", "Bike");
        log::warnOnce(a, "target", "Rig: no target on '{}'", "Bike");
        log::warnOnce(b, "camera", "Rig: no camera on '{}'", "Other");
    }
    EXPECT_EQ(capture.count(log::Level::Warning, "no camera on 'Bike'"), 1);
    EXPECT_EQ(capture.count(log::Level::Warning, "no target on 'Bike'"), 1);
    EXPECT_EQ(capture.count(log::Level::Warning, "no camera on 'Other'"), 1);
    EXPECT_TRUE(a.seen("camera"));
    EXPECT_FALSE(a.seen("wheel"));

    a.clear();
    log::warnOnce(a, "camera", "Rig: no camera on '{}'", "Bike");
    // The capture still holds the warning from before the clear, so the repeat makes two.
    EXPECT_EQ(capture.count("no camera on 'Bike'"), 2);
}
