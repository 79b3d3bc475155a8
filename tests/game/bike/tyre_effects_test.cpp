// Tyre slip and what it shows: the mark ring, the rear-tyre smoke and the skid sound.
#include <gtest/gtest.h>

#include "bike_world.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene.h"
#include "engine/render/mesh_renderer.h"
#include "game/bike/skidmark_controller.h"

namespace {

using Probe = VelmoraBikeControllerProbe;

class SkidmarkRingTest : public courier::test::TestWorld {
  protected:
    SkidmarkController& marks() {
        if (!marks_) {
            engine.build(
                [&](engine::Scene& s) { marks_ = &s.create("Marks").addComponent<SkidmarkController>(); });
            stepFrames(1);
        }
        return *marks_;
    }
    // A strip along +Z, one section every `spacing` metres from z0; returns the last index.
    int strip(int count, float spacing, float z0 = 0.0f, float x = 0.0f) {
        int last = -1;
        for (int i = 0; i < count; ++i)
            last = marks().AddSkidMark({x, 0.0f, z0 + spacing * float(i)}, {0, 1, 0}, 1.0f, last);
        return last;
    }
    int quads() const {
        const auto& t = marks_->triangleIndices();
        int n = 0;
        for (size_t i = 0; i < t.size(); i += 6) n += (t[i] != t[i + 2]) ? 1 : 0;
        return n;
    }
    SkidmarkController* marks_ = nullptr;
};

TEST_F(SkidmarkRingTest, OneQuadPerLinkedPairInWorldCoordinates) {
    const int last = strip(5, 0.5f);
    EXPECT_EQ(last, 4);
    EXPECT_EQ(quads(), 4);  // five sections, four links
    const auto& v = marks().markVertices();
    // Quad 1 joins sections 0 and 1: edges half the width either side, lifted 0.02 off the road.
    EXPECT_NEAR(std::fabs(v[4].x - v[5].x), marks().SkidmarkWidth, 1e-5f);
    EXPECT_NEAR(v[4].y, 0.02f, 1e-6f);
    EXPECT_NEAR(v[4].z, 0.0f, 1e-6f);
    EXPECT_NEAR(v[6].z, 0.5f, 1e-6f);
    EXPECT_EQ(marks().section(0).LastIndex, -1);
    EXPECT_EQ(marks().section(3).LastIndex, 2);
    // The strip's first section took its successor's side direction.
    EXPECT_FLOAT_EQ(marks().section(0).Tangent.w, 1.0f);
    // Front faces look up, so the marks show from above.
    const glm::vec3 a = v[4], b = v[6], c = v[5];
    EXPECT_GT(glm::cross(b - a, c - a).y, 0.0f);
    // Uploaded once, after the frame, with bounds that never cull.
    EXPECT_TRUE(marks().pendingUpload());
    stepFrames(1);
    EXPECT_FALSE(marks().pendingUpload());
    EXPECT_EQ(marks().mesh()->indices.size(), size_t(SkidmarkController::MaxSkidMarks) * 6);
    EXPECT_FLOAT_EQ(marks().mesh()->bounds().extents.x, 5000.0f);
    EXPECT_EQ(marks().object().getComponent<engine::MeshRenderer>()->mesh, marks().mesh());
}

TEST_F(SkidmarkRingTest, TheRingWrapsAt2048AndOverwritesTheOldest) {
    strip(SkidmarkController::MaxSkidMarks, 0.5f);
    EXPECT_EQ(marks().nextIndex(), 0);
    EXPECT_EQ(quads(), SkidmarkController::MaxSkidMarks - 1);
    // The 2049th section lands in slot 0, far away: it starts a strip and keeps slot 0's quad
    // (it had none); the 2050th links to it and replaces the quad of slot 1.
    int i = marks().AddSkidMark({50.0f, 0.0f, 0.0f}, {0, 1, 0}, 1.0f, -1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(marks().section(0).Pos.x, 50.0f);
    i = marks().AddSkidMark({50.0f, 0.0f, 0.5f}, {0, 1, 0}, 1.0f, i);
    EXPECT_EQ(i, 1);
    EXPECT_NEAR(marks().markVertices()[4].x, 50.0f, 0.3f);
    EXPECT_EQ(quads(), SkidmarkController::MaxSkidMarks - 1);
}

TEST_F(SkidmarkRingTest, SpacingOpacityAndBreaks) {
    struct Case {
        const char* name;
        float opacity;
        float step;  // from the previous section
        int expect;  // -2: same index as before, -1: nothing laid, else the slot written
        int previous;
        int alpha;
    };
    const Case cases[] = {
        {"too close", 1.0f, 0.2f, -2, 0, 0},      {"linked", 0.5f, 0.5f, 1, 0, 127},
        {"strip broken", 1.0f, 0.8f, 1, -1, 255}, {"opacity 0", 0.0f, 0.5f, -1, 0, 0},
        {"negative", -0.5f, 0.5f, -1, 0, 0},      {"above 1", 3.0f, 0.5f, 1, 0, 255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        marks_ = nullptr;
        for (auto* r : engine.activeScene().roots()) engine.destroy(*r);
        stepFrames(1);
        const int first = marks().AddSkidMark({0, 0, 0}, {0, 1, 0}, 1.0f, -1);
        ASSERT_EQ(first, 0);
        const int got = marks().AddSkidMark({0, 0, c.step}, {0, 1, 0}, c.opacity, first);
        EXPECT_EQ(got, c.expect == -2 ? first : c.expect);
        if (got > 0) {
            EXPECT_EQ(marks().section(got).LastIndex, c.previous);
            EXPECT_EQ(int(marks().section(got).Colour.a), c.alpha);
        }
    }
}

class TyreSlipTest : public BikeWorld {};

TEST_F(TyreSlipTest, SlipRatingForRollingLockedAndSidewaysTyres) {
    struct Case {
        const char* name;
        BikeInput input;
        glm::vec3 velocity;               // in the heading frame
        float forwardFront, forwardRear;  // 1 for a locked tyre
        bool smoke;
    };
    const float top = 28.0f;  // the courier bike's maxSpeed
    const Case cases[] = {
        {"rolling", {0, 0, 0, 0, 0, 0}, {0, 0, 10}, 0.0f, 0.0f, false},
        {"braking straight", {0, 1, 0, 0, 0, 0}, {0, 0, 10}, 1.0f, 1.0f, false},
        {"hand brake", {0, 0, 1, 0, 0, 0}, {0, 0, 10}, 0.0f, 1.0f, false},
        {"rolling, sliding right", {0, 0, 0, 0, 0, 0}, {8, 0, 10}, 0.0f, 0.0f, false},
        {"braking, sliding right", {0, 1, 0, 0, 0, 0}, {8, 0, 10}, 1.0f, 1.0f, true},
        {"braking, sliding left", {0, 1, 0, 0, 0, 0}, {-8, 0, 10}, 1.0f, 1.0f, false},
        {"slow", {0, 1, 0, 0, 0, 0}, {0, 0, 0.5f}, 0.0f, 0.0f, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (auto* r : engine.activeScene().roots()) engine.destroy(*r);
        stepFrames(1);
        buildWorld(nullptr);
        stepSeconds(1.0);
        hold(k.input);
        stepFrames(1);  // the brake state is taken in the physics step
        body().setVelocity(c().bikeReferences.Rotator->rotation() * k.velocity);
        // The controller's copy of the velocity comes from a physics step; rate the slip on it.
        engine.stepFrames(1, engine.time().fixedDeltaTime);
        body().setVelocity(c().bikeReferences.Rotator->rotation() * k.velocity);
        engine.stepFrames(1, engine.time().fixedDeltaTime);
        const Probe::Slip s = Probe::slip(c());
        // Sideways speed as a share of top speed (friction has taken some since it was set).
        const float side = std::fabs(k.velocity.z) < 1.0f ? 0.0f : localVelocity().x / top;
        const float moving = glm::length(k.velocity) < 1.0f ? 0.0f : 1.0f;
        EXPECT_NEAR(s.totalFront, moving * std::fabs((k.forwardFront + side) * 0.5f), 0.01f);
        EXPECT_NEAR(s.totalRear, moving * std::fabs((k.forwardRear + side) * 0.5f), 0.01f);
        if (k.velocity.x != 0.0f) {
            EXPECT_GT(std::fabs(side), 0.1f);  // the slide is still on
        }
        ASSERT_NE(Probe::smoke(c()), nullptr);
        EXPECT_EQ(Probe::smoke(c())->isPlaying(), k.smoke);
        engine::AudioSource* skid = c().bikeAudio.SkidSound.get();
        ASSERT_NE(skid, nullptr);
        const float loudest = std::max(s.totalFront, s.totalRear);
        EXPECT_EQ(skid->mute, loudest < 0.1f);
        EXPECT_NEAR(skid->volume(), std::min(loudest, 1.0f), 1e-5f);
    }
}

TEST_F(TyreSlipTest, AHandBrakeSlideLaysARearStripAndTheWheelInTheAirEndsIt) {
    buildWorld(nullptr);
    stepSeconds(1.0);
    launch(14.0f);
    hold({0, 0, 1, 0, 1, 0});
    stepSeconds(1.0);
    SkidmarkController* marks = c().skidmarkController();
    ASSERT_NE(marks, nullptr);
    EXPECT_FLOAT_EQ(marks->SkidmarkWidth, c().bikeGeometry.RearWheelWidth);
    const int rear = Probe::skidIndexRear(c());
    ASSERT_GE(rear, 0);
    EXPECT_GE(marks->section(rear).LastIndex, 0);  // a strip, not scattered points
    EXPECT_GT(marks->nextIndex(), 10);
    // Lifted off the ground the rear wheel's strip ends.
    body().setPosition(body().position() + glm::vec3(0.0f, 5.0f, 0.0f));
    stepFrames(2);
    EXPECT_EQ(Probe::skidIndexRear(c()), -1);
    EXPECT_FLOAT_EQ(Probe::slip(c()).totalRear, 0.0f);
}

}  // namespace
