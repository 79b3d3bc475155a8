#pragma once
// A small world for tests: an engine with null backends, an in-memory store, stepped time and
// captured log lines. Step it by hand and assert on what it did.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"

namespace courier::test {

class TestWorld : public ::testing::Test {
  protected:
    TestWorld() = default;
    // Objects go while the derived fixture's members still exist, so hooks that run on the way
    // out (unsubscribing, recording) never touch destroyed state.
    void TearDown() override { engine.destroyAllObjects(); }

    void stepFrames(int n) { engine.stepFrames(n, frameDelta); }
    // Steps whole frames until at least `seconds` of real (unscaled) time have passed.
    void stepSeconds(double seconds) {
        int n = int(seconds / frameDelta + 0.5);
        stepFrames(n < 1 ? 1 : n);
    }

    engine::log::Capture logs;
    engine::Engine engine;
    double frameDelta = 1.0 / 60.0;
};

}  // namespace courier::test
