// The Showroom drawn by the GL renderer through SDL's offscreen driver (EGL on Mesa's software
// rasteriser), then read back and checked pixel by pixel with tolerances, not against a golden
// image. A machine that cannot make a GL 3.3 context fails here on purpose.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <set>

#include "content/scenes/showroom.h"
#include "engine/render/directional_light.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "gl_fixture.h"
#include "ui_helpers.h"

namespace {

using courier::content::kShowroomScene;
namespace showroom = courier::content::showroom;

using courier::test::Pixel;

class ShowroomPictureTest : public courier::test::GlWorld {
protected:
    void SetUp() override {
        courier::test::ensureUi(engine);
        openRenderer(1280, 720);
        if (HasFatalFailure()) return;
        engine.catalogue().add(kShowroomScene, courier::content::buildShowroom);
        ASSERT_TRUE(engine.loadSceneNow(kShowroomScene));
    }
    void grab() {
        GlWorld::grab();
        ASSERT_EQ(image->width(), 1280);
        ASSERT_EQ(image->height(), 720);
    }
};

TEST_F(ShowroomPictureTest, FrameThirtyShowsTheStageAndTheHud) {
    stepFrames(30);
    ASSERT_EQ(renderer->framesRendered(), 30);
    grab();
    EXPECT_TRUE(renderer->stats().shadowPass) << "quality 2 draws the shadow map";

    // Not blank: many colours across the picture.
    std::set<int> colours;
    const auto& px = image->pixels();
    for (size_t i = 0; i < px.size(); i += 4 * 7) colours.insert((px[i] >> 3) << 10 | (px[i + 1] >> 3) << 5 | (px[i + 2] >> 3));
    EXPECT_GT(colours.size(), 200u);

    auto* buttonObject = engine.findAnywhere("Press Button");
    ASSERT_TRUE(buttonObject);
    const engine::UiRect button = buttonObject->getComponent<engine::Button>()->rect();

    // The floor's checker in front of the camera: the light squares (even x + z cell sum) are
    // clearly brighter than their dark neighbours.
    int checked = 0;
    for (int cz = -5; cz <= -4; ++cz)
        for (int cx = -3; cx <= 1; ++cx) {
            glm::vec2 a = screenOf({cx + 0.5f, 0.0f, cz + 0.5f}), b = screenOf({cx + 1.5f, 0.0f, cz + 0.5f});
            ASSERT_TRUE(a.y < 720 && b.y < 720 && !button.contains(a) && !button.contains(b)) << cx << "," << cz;
            bool lightHere = ((cx + cz) % 2 + 2) % 2 == 0;
            float diff = lightHere ? at(a).luminance() - at(b).luminance() : at(b).luminance() - at(a).luminance();
            EXPECT_GT(diff, 30.0f) << "cell " << cx << "," << cz;
            ++checked;
        }
    EXPECT_EQ(checked, 10);

    // The red sphere is red, and brighter on the side facing the sun than on the far side.
    Pixel centre = at(screenOf(showroom::kRedSphere));
    EXPECT_GT(centre.r, 60);
    EXPECT_GT(centre.r, centre.g * 2);
    EXPECT_GT(centre.r, centre.b * 2);
    auto* sun = engine::DirectionalLight::main(engine);
    ASSERT_TRUE(sun);
    glm::vec3 side = glm::normalize(glm::vec3(-sun->direction().x, 0.0f, -sun->direction().z));
    Pixel litSide = at(screenOf(showroom::kRedSphere + side * 0.7f + glm::vec3(0, 0.2f, 0)));
    Pixel darkSide = at(screenOf(showroom::kRedSphere - side * 0.7f - glm::vec3(0, 0.2f, 0)));
    EXPECT_GT(litSide.r, 150);
    EXPECT_GT(litSide.luminance(), darkSide.luminance() + 25.0f);

    // The sphere's shadow darkens the floor on its far side from the sun.
    glm::vec3 toSun = -glm::normalize(sun->direction());
    glm::vec3 shadowSpot = showroom::kRedSphere - toSun * (showroom::kRedSphere.y / toSun.y);
    glm::vec3 sunlitSpot = shadowSpot + glm::vec3(0, 0, -3.0f);  // same checker colour, in the open
    EXPECT_LT(at(screenOf(shadowSpot)).luminance(), at(screenOf(sunlitSpot)).luminance() * 0.8f);

    // The button's colour fills its rect (corners inset, clear of the label).
    const engine::UiRect& r = button;
    ASSERT_GT(r.width, 50.0f);
    const glm::vec4 want = showroom::kButtonColor * 255.0f;
    for (glm::vec2 f : {glm::vec2(0.1f, 0.15f), glm::vec2(0.9f, 0.15f), glm::vec2(0.1f, 0.85f), glm::vec2(0.9f, 0.85f)}) {
        Pixel p = at(r.min() + r.size() * f);
        EXPECT_NEAR(p.r, want.r, 6) << f.x << "," << f.y;
        EXPECT_NEAR(p.g, want.g, 6) << f.x << "," << f.y;
        EXPECT_NEAR(p.b, want.b, 6) << f.x << "," << f.y;
    }
    // Just outside the rect the scene shows through.
    Pixel outside = at({r.x - 12.0f, r.y + r.height * 0.5f});
    EXPECT_GT(std::abs(outside.r - int(want.r)) + std::abs(outside.g - int(want.g)) + std::abs(outside.b - int(want.b)), 40);
}

TEST_F(ShowroomPictureTest, PressingTheButtonChangesTheStatusText) {
    stepFrames(2);
    auto* status = engine.findAnywhere("Status")->getComponent<engine::Text>();
    ASSERT_TRUE(status);
    EXPECT_EQ(status->text, "Press the button");
    EXPECT_TRUE(courier::test::pressButton(engine, "Press Button"));
    EXPECT_EQ(status->text, "Pressed 1 time");
    EXPECT_TRUE(courier::test::pressButton(engine, "Press Button"));
    EXPECT_EQ(status->text, "Pressed 2 times");
}

TEST_F(ShowroomPictureTest, ScreenshotWritesAPngOfTheLastFrame) {
    stepFrames(3);
    auto file = std::filesystem::temp_directory_path() / ("showroom-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(renderer->screenshot(file.string()));
    ASSERT_TRUE(std::filesystem::exists(file));
    // A 1280x720 picture with this much detail does not compress below a few kilobytes.
    EXPECT_GT(std::filesystem::file_size(file), 20000u);
    std::filesystem::remove(file);
    EXPECT_FALSE(renderer->screenshot("/nonexistent-dir/x.png"));
}

TEST_F(ShowroomPictureTest, QualityZeroDrawsAtReducedResolutionWithoutShadows) {
    renderer->setQualityLevel(0);
    stepFrames(2);
    EXPECT_FALSE(renderer->stats().shadowPass);
    grab();
    // The picture is still full size (scaled up), with the HUD drawn at full resolution.
    engine::UiRect r = engine.findAnywhere("Press Button")->getComponent<engine::Button>()->rect();
    Pixel p = at(r.min() + r.size() * glm::vec2(0.1f, 0.15f));
    EXPECT_NEAR(p.r, showroom::kButtonColor.r * 255.0f, 6);
    renderer->setQualityLevel(7);
    EXPECT_EQ(renderer->qualityLevel(), 2);
}

}  // namespace
