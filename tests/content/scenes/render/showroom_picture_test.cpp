// The Showroom as the executable draws it headless: `courier --headless --scene Showroom
// --frames 30 --screenshot FILE` renders through SDL's offscreen driver (EGL on Mesa's software
// rasteriser). The PNG is read back and checked pixel by pixel with tolerances, not against a
// golden image. Where things stand comes from the scene's own constants; the camera and the HUD
// layout are rebuilt here with the engine, so the expected pixels follow the same maths.
#include <gtest/gtest.h>

#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>

#include "content/scenes/showroom.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_factory.h"

namespace {

namespace showroom = courier::content::showroom;
namespace fs = std::filesystem;

constexpr int kWidth = 1280, kHeight = 720;

struct Pixel {
    int r, g, b;
    float luminance() const { return 0.2126f * float(r) + 0.7152f * float(g) + 0.0722f * float(b); }
    int distance(const Pixel& o) const { return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b); }
};

struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    Pixel at(glm::vec2 p) const {
        int x = std::clamp(int(p.x), 0, width - 1), y = std::clamp(int(p.y), 0, height - 1);
        const uint8_t* px = rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
        return {px[0], px[1], px[2]};
    }
};

class ShowroomPictureTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        dir_ = fs::temp_directory_path() / ("courier-showroom-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    static void TearDownTestSuite() { fs::remove_all(dir_); }

    // Under the sanitizers the GL drivers' own leaks at exit would fail the run.
#if defined(__SANITIZE_ADDRESS__)
    static constexpr const char* kLeakCheckOff = "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 ";
#else
    static constexpr const char* kLeakCheckOff = "";
#endif
    static std::string courier() {
        const char* bin = std::getenv("COURIER_BIN_DIR");
        return std::string(bin ? bin : "bin") + "/courier";
    }

    // Runs the executable headless for 30 frames and reads its screenshot.
    static Picture shoot(const std::string& name, const std::string& extra = "") {
        const fs::path file = dir_ / (name + ".png");
        EXPECT_TRUE(fs::exists(courier())) << courier() << " is missing: build the courier target";
        std::string cmd = kLeakCheckOff + courier() +
                          " --headless --scene Showroom --frames 30 --screenshot " + file.string() +
                          " --data-dir " + (dir_ / "data").string() + " " + extra + " >" +
                          (dir_ / (name + ".log")).string() + " 2>&1";
        int status = std::system(cmd.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << cmd;
        Picture p;
        int channels = 0;
        std::unique_ptr<stbi_uc, void (*)(void*)> data(
            stbi_load(file.string().c_str(), &p.width, &p.height, &channels, 4), stbi_image_free);
        EXPECT_TRUE(data) << "no readable PNG at " << file;
        if (data) p.rgba.assign(data.get(), data.get() + size_t(p.width) * size_t(p.height) * 4);
        return p;
    }

    // The Showroom's camera and HUD rebuilt in an engine of our own, for projections and rects.
    void SetUp() override {
        engine.input().windowSize = {float(kWidth), float(kHeight)};
        engine.build([&](engine::Scene& s) {
            auto& cam = s.create("Camera");
            cam.transform().setPosition(showroom::kCameraPosition);
            cam.transform().lookAt(showroom::kCameraTarget);
            camera = &cam.addComponent<engine::Camera>();
            camera->fieldOfView = showroom::kCameraFieldOfView;
            engine::Canvas& canvas = engine::createCanvas(s, "HUD");
            button = engine::createImage(s, canvas.object(), "Button",
                                         engine::UiPlace::at(showroom::kButtonAnchor, showroom::kButtonSize,
                                                             showroom::kButtonOffset))
                         .object()
                         .getComponent<engine::RectTransform>();
            panel = engine::createImage(s, canvas.object(), "Panel",
                                        engine::UiPlace::at(showroom::kPanelAnchor, showroom::kPanelSize,
                                                            showroom::kPanelOffset))
                        .object()
                        .getComponent<engine::RectTransform>();
        });
    }
    glm::vec2 screenOf(glm::vec3 world) const {
        return glm::vec2(camera->worldToScreen(world, glm::vec2(kWidth, kHeight)));
    }

    static fs::path dir_;
    engine::Engine engine;
    engine::Camera* camera = nullptr;
    engine::RectTransform* button = nullptr;
    engine::RectTransform* panel = nullptr;
};

fs::path ShowroomPictureTest::dir_;

TEST_F(ShowroomPictureTest, FrameThirtyShowsTheStageAndTheHud) {
    const Picture pic = shoot("frame30");
    ASSERT_EQ(pic.width, kWidth);
    ASSERT_EQ(pic.height, kHeight);

    // Not blank: many colours across the picture.
    std::set<int> colours;
    for (size_t i = 0; i < pic.rgba.size(); i += 4 * 7)
        colours.insert((pic.rgba[i] >> 3) << 10 | (pic.rgba[i + 1] >> 3) << 5 | (pic.rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 200u);

    const engine::UiRect b = button->rect();
    ASSERT_GT(b.width, 50.0f);

    // The floor's checker in front of the camera: the light squares (even x + z cell sum) are
    // clearly brighter than their dark neighbours.
    for (int cz = -5; cz <= -4; ++cz)
        for (int cx = -3; cx <= 1; ++cx) {
            glm::vec2 a = screenOf({cx + 0.5f, 0.0f, cz + 0.5f}), n = screenOf({cx + 1.5f, 0.0f, cz + 0.5f});
            ASSERT_TRUE(a.y < kHeight && n.y < kHeight && !b.contains(a) && !b.contains(n))
                << cx << "," << cz;
            bool lightHere = ((cx + cz) % 2 + 2) % 2 == 0;
            float diff = pic.at(a).luminance() - pic.at(n).luminance();
            EXPECT_GT(lightHere ? diff : -diff, 30.0f) << "cell " << cx << "," << cz;
        }

    // The red sphere is red, brighter on the side facing the sun than on the far side.
    Pixel centre = pic.at(screenOf(showroom::kRedSphere));
    EXPECT_GT(centre.r, 60);
    EXPECT_GT(centre.r, centre.g * 2);
    EXPECT_GT(centre.r, centre.b * 2);
    const glm::vec3 toSun = glm::normalize(showroom::kSunPosition);
    const glm::vec3 side = glm::normalize(glm::vec3(toSun.x, 0.0f, toSun.z));
    Pixel litSide = pic.at(screenOf(showroom::kRedSphere + side * 0.7f + glm::vec3(0, 0.2f, 0)));
    Pixel darkSide = pic.at(screenOf(showroom::kRedSphere - side * 0.7f - glm::vec3(0, 0.2f, 0)));
    EXPECT_GT(litSide.r, 150);
    EXPECT_GT(litSide.luminance(), darkSide.luminance() + 25.0f);

    // The sphere's shadow darkens the floor where the ray from the sun through its centre lands,
    // compared with a spot of the same checker colour three squares nearer, in the open.
    glm::vec3 shadowSpot = showroom::kRedSphere - toSun * (showroom::kRedSphere.y / toSun.y);
    glm::vec3 openSpot = shadowSpot + glm::vec3(0, 0, -3.0f);
    EXPECT_LT(pic.at(screenOf(shadowSpot)).luminance(), pic.at(screenOf(openSpot)).luminance() * 0.8f);

    // The button's colour fills its rect (corners inset, clear of the label); just outside it
    // the scene shows through.
    const glm::vec4 want = showroom::kButtonColor * 255.0f;
    for (glm::vec2 f :
         {glm::vec2(0.1f, 0.15f), glm::vec2(0.9f, 0.15f), glm::vec2(0.1f, 0.85f), glm::vec2(0.9f, 0.85f)}) {
        Pixel p = pic.at(b.min() + b.size() * f);
        EXPECT_NEAR(p.r, want.r, 6) << f.x << "," << f.y;
        EXPECT_NEAR(p.g, want.g, 6) << f.x << "," << f.y;
        EXPECT_NEAR(p.b, want.b, 6) << f.x << "," << f.y;
    }
    Pixel outside = pic.at({b.x - 12.0f, b.y + b.height * 0.5f});
    EXPECT_GT(outside.distance({int(want.r), int(want.g), int(want.b)}), 40);
}

TEST_F(ShowroomPictureTest, PressingTheButtonChangesOnlyTheStatusLine) {
    const engine::UiRect b = button->rect();
    const glm::vec2 c = b.center();
    const fs::path script = dir_ / "press.txt";
    std::ofstream(script) << "0.20 pointer down 0 " << c.x << " " << c.y << "\n"
                          << "0.25 pointer up 0 " << c.x << " " << c.y << "\n";
    const Picture before = shoot("unpressed");
    const Picture after = shoot("pressed", "--replay " + script.string());
    ASSERT_EQ(before.rgba.size(), after.rgba.size());

    // Count changed pixels in the panel's upper (title) and lower (status) halves.
    const engine::UiRect p = panel->rect();
    int titleChanged = 0, statusChanged = 0;
    for (int y = int(p.y); y < int(p.y + p.height); ++y)
        for (int x = int(p.x); x < int(p.x + p.width); ++x) {
            bool changed = before.at({float(x), float(y)}).distance(after.at({float(x), float(y)})) > 30;
            (float(y) < p.y + p.height * 0.5f ? titleChanged : statusChanged) += changed;
        }
    EXPECT_EQ(titleChanged, 0) << "the title stays";
    EXPECT_GT(statusChanged, 200) << "the status line shows new text";
    // The stepped run is deterministic: away from the HUD the two pictures are the same.
    Pixel sphereBefore = before.at(screenOf(showroom::kRedSphere)),
          sphereAfter = after.at(screenOf(showroom::kRedSphere));
    EXPECT_EQ(sphereBefore.distance(sphereAfter), 0);
}

}  // namespace
