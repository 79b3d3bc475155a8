// The wheel mounts' poses kept inside the body: they follow a move of any link between the body
// and a mount, and of the body itself, exactly as the transforms' own world poses do.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "game/bike/body_relative_pose.h"
#include "test_world.h"

namespace {

namespace m = engine::math;

class MountPosesTest : public courier::test::TestWorld {
  protected:
    // The usual model: body > heading > lean > {steering > front mount, rear mount}.
    void SetUp() override {
        engine.build([&](engine::Scene& s) {
            body = &s.create("body").transform();
            heading = &s.create("heading", &body->object()).transform();
            lean = &s.create("lean", &heading->object()).transform();
            steer = &s.create("steer", &lean->object()).transform();
            front = &s.create("front", &steer->object()).transform();
            rear = &s.create("rear", &lean->object()).transform();
        });
        body->setLocalPosition({3.0f, 0.7f, -2.0f});
        lean->setLocalPosition({0.0f, -0.5f, -0.7f});
        steer->setLocalPosition({0.0f, 0.2f, 1.4f});
        front->setLocalPosition({0.0f, -0.1f, 0.1f});
        rear->setLocalPosition({0.0f, 0.1f, 0.0f});
    }
    // read() and positions() against the transforms' own world poses.
    void expectPosesFollow() {
        WorldPose f, r;
        poses.read(*front, *rear, *body, f, r);
        const float eps = 1e-5f;
        EXPECT_TRUE(f.rigid && r.rigid);
        EXPECT_LT(glm::distance(f.position(), front->position()), eps);
        EXPECT_LT(glm::distance(r.position(), rear->position()), eps);
        EXPECT_GT(std::fabs(glm::dot(f.rotation, front->rotation())), 1.0f - eps);
        EXPECT_GT(std::fabs(glm::dot(r.rotation, rear->rotation())), 1.0f - eps);
        glm::vec3 fp, rp;
        poses.positions(*front, *rear, *body, fp, rp);
        EXPECT_LT(glm::distance(fp, front->position()), eps);
        EXPECT_LT(glm::distance(rp, rear->position()), eps);
    }
    engine::Transform *body = nullptr, *heading = nullptr, *lean = nullptr, *steer = nullptr,
                      *front = nullptr, *rear = nullptr;
    WheelMountPoses poses;
};

TEST_F(MountPosesTest, FollowEveryLinkBetweenTheBodyAndTheMounts) {
    expectPosesFollow();
    const struct {
        const char* name;
        engine::Transform* link;
        bool turn;  // a turn, else a move
    } cases[] = {{"the body moves", body, false},      {"the body turns", body, true},
                 {"the heading turns", heading, true}, {"the lean rolls", lean, true},
                 {"the steering turns", steer, true},  {"the front mount moves", front, false},
                 {"the rear mount moves", rear, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Transform& t = *c.link;
        if (c.turn)
            t.setLocalRotation(m::quatFromEuler({5.0f, 20.0f, 10.0f}) * t.localRotation());
        else
            t.setLocalPosition(t.localPosition() + glm::vec3(0.1f, -0.05f, 0.2f));
        expectPosesFollow();
    }
}

}  // namespace
