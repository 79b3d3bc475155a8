// Audio sources and the listener keep honest state on the null backend, and the backend is told
// what plays.
#include <gtest/gtest.h>

#include <cmath>

#include "test_world.h"

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"

namespace courier::test {
namespace {

using engine::AudioClip;
using engine::AudioClipPtr;
using engine::AudioSource;
using engine::AudioSystem;
using engine::NullAudioBackend;

// Makes a mono sine clip with seconds * rate samples, so its length is exact: 1 s is 8000 samples.
// The tests care about the length and the clip's identity, not the sound.
AudioClipPtr tone(double seconds, const std::string& name = "tone") {
    const int rate = 8000;
    std::vector<float> s(size_t(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(float(i) * 0.3f);
    return AudioClip::make(name, 1, rate, std::move(s));
}

// Drives sources through a backend that only records what it is told. A test can then compare the
// state a source reports with the voices the backend holds.
class AudioTest : public TestWorld {
  protected:
    AudioTest() {
        auto b = std::make_unique<NullAudioBackend>();
        // Taken before the move, which leaves b empty. The audio system owns the backend from then
        // on, so this pointer is only for looking.
        backend = b.get();
        audio = &engine.addSystem<AudioSystem>(std::move(b));
    }
    AudioSource& source(AudioClipPtr clip, bool loop = false, bool playOnAwake = false) {
        AudioSource* s = nullptr;
        // Everything is set inside the build callback, so playOnAwake and the clip are in place by
        // the time the object wakes up.
        engine.build([&](engine::Scene& scene) {
            s = &scene.create("Speaker").addComponent<AudioSource>();
            s->setClip(std::move(clip));
            s->setLoop(loop);
            s->playOnAwake = playOnAwake;
        });
        return *s;
    }
    NullAudioBackend* backend = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(AudioTest, ClipThatDoesNotLoopEndsAfterItsLength) {
    auto& s = source(tone(1.0));
    s.play();
    EXPECT_TRUE(s.isPlaying());
    stepSeconds(0.5);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.5, 1e-6);
    // An assert and not an expectation, because the next line reads the first voice and there must
    // be one.
    ASSERT_EQ(backend->voiceCount(), 1u);
    EXPECT_FALSE(backend->voices().begin()->second.params.loop);
    stepSeconds(0.5);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(backend->voiceCount(), 0u);

    // Twice the pitch, half the time; a change mid-way counts from the moment it is made.
    s.play();
    stepSeconds(0.25);
    s.setPitch(2.0f);
    stepSeconds(0.35);
    EXPECT_TRUE(s.isPlaying());
    // A quarter second at pitch 1 and 0.35 s at pitch 2 make 0.95 of the 1 s clip. The next 0.05 s
    // adds 0.1 and passes the end.
    EXPECT_NEAR(s.time(), 0.25 + 0.7, 1e-6);
    EXPECT_FLOAT_EQ(backend->voices().begin()->second.params.pitch, 2.0f);
    stepSeconds(0.05);
    EXPECT_FALSE(s.isPlaying());
}

TEST_F(AudioTest, LoopKeepsPlayingAndWraps) {
    auto& s = source(tone(1.0), true);
    s.play();
    stepSeconds(3.25);
    EXPECT_TRUE(s.isPlaying());
    // Three whole passes are dropped: 3.25 s into a 1 s loop is 0.25.
    EXPECT_NEAR(s.time(), 0.25, 1e-6);
    ASSERT_EQ(backend->voiceCount(), 1u);
    EXPECT_TRUE(backend->voices().begin()->second.params.loop);
    // The source changes state at once, but the backend's voice is dropped only when the next
    // frame is stepped.
    s.stop();
    EXPECT_FALSE(s.isPlaying());
    stepFrames(1);
    EXPECT_EQ(backend->voiceCount(), 0u);
}

TEST_F(AudioTest, PauseHoldsThePositionAndUnPauseGoesOn) {
    auto& s = source(tone(1.0));
    s.play();
    stepSeconds(0.3);
    s.pause();
    EXPECT_FALSE(s.isPlaying());
    EXPECT_TRUE(s.isPaused());
    stepSeconds(2.0);
    EXPECT_NEAR(s.time(), 0.3, 1e-6);
    ASSERT_EQ(backend->voiceCount(), 1u);  // kept, paused
    EXPECT_TRUE(backend->voices().begin()->second.params.paused);
    s.unPause();
    stepSeconds(0.6);
    EXPECT_TRUE(s.isPlaying());
    // The position goes on from 0.3, so 0.6 s more gives 0.9 and the clip still plays; another
    // 0.15 s gives 1.05 and ends it.
    stepSeconds(0.15);
    EXPECT_FALSE(s.isPlaying());

    // Playing again restarts from the beginning, also while playing.
    s.play();
    stepSeconds(0.5);
    // The key of the voice map identifies the voice, so a different key after play shows a new
    // voice and not the old one carried on.
    uint64_t before = backend->voices().begin()->first;
    s.play();
    stepFrames(1);
    EXPECT_NEAR(s.time(), frameDelta, 1e-6);
    EXPECT_NE(backend->voices().begin()->first, before);  // the backend restarted it
}

// Pausing the listener stops every source's clock without changing the source's own state. Unlike
// after pause() on a source, isPlaying stays true.
TEST_F(AudioTest, ListenerPauseFreezesEverySourceAndVolumeReachesTheBackend) {
    auto& a = source(tone(1.0));
    auto& b = source(tone(1.0), true);
    a.play();
    b.play();
    stepSeconds(0.2);
    audio->setPaused(true);
    stepSeconds(5.0);
    EXPECT_TRUE(a.isPlaying());  // not ended, waiting
    EXPECT_NEAR(a.time(), 0.2, 1e-6);
    EXPECT_NEAR(b.time(), 0.2, 1e-6);
    for (const auto& [h, v] : backend->voices()) EXPECT_TRUE(v.params.paused);

    // Focus loss is its own pause: the game's un-pause does not override it.
    audio->setFocusPaused(true);
    // The two pauses are separate flags and either one is enough to freeze the sources. Time moves
    // on only when both are off, so the clock goes from 0.2 to 0.7 after the next half second.
    audio->setPaused(false);
    stepSeconds(1.0);
    EXPECT_NEAR(a.time(), 0.2, 1e-6);
    audio->setFocusPaused(false);
    stepSeconds(0.5);
    EXPECT_NEAR(a.time(), 0.7, 1e-6);
    for (const auto& [h, v] : backend->voices()) EXPECT_FALSE(v.params.paused);

    audio->setListenerVolume(0.6f);
    stepFrames(1);
    EXPECT_FLOAT_EQ(backend->listenerGain(), 0.6f);
    // Values above 1 are clamped to 1.
    audio->setListenerVolume(7.0f);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 1.0f);

    // Game code reaches the same listener through the running engine.
    engine::AudioListener::setVolume(0.25f);
    engine::AudioListener::setPause(true);
    EXPECT_FLOAT_EQ(audio->listenerVolume(), 0.25f);
    EXPECT_TRUE(audio->paused());
    EXPECT_TRUE(engine::AudioListener::pause());
}

// One-shots are voices beside the source's main clip. Two of them plus the loop make three, and
// each one ends after its own 0.1 s while the loop carries on.
TEST_F(AudioTest, OneShotsOverlapAndEndOnTheirOwn) {
    auto& s = source(tone(2.0), true);
    s.setVolume(0.5f);
    s.play();
    auto click = tone(0.1, "click");
    s.playOneShot(click, 0.8f);
    s.playOneShot(click);
    stepFrames(1);
    EXPECT_EQ(s.oneShotCount(), 2u);
    EXPECT_EQ(backend->voiceCount(), 3u);
    int scaled = 0;
    // Only the call with scale 0.8 gives a gain of 0.4; the other keeps the source's 0.5. Both
    // share one clip, so the gain is what tells them apart.
    for (const auto& [h, v] : backend->voices())
        if (v.clip == click && std::abs(v.params.gain - 0.4f) < 1e-6f) ++scaled;
    EXPECT_EQ(scaled, 1);  // volume 0.5 x scale 0.8
    stepSeconds(0.2);
    EXPECT_EQ(s.oneShotCount(), 0u);
    EXPECT_EQ(backend->voiceCount(), 1u);
    EXPECT_TRUE(s.isPlaying());  // the main clip is untouched

    // Needs no source in the scene, and its voice goes away by itself once the clip has ended.
    audio->playClipAtPoint(click, {1, 2, 3});
    stepFrames(1);
    EXPECT_EQ(backend->voiceCount(), 2u);
    stepSeconds(0.2);
    EXPECT_EQ(backend->voiceCount(), 1u);
}

// The clip loops, so its voice would never end by itself. Its disappearance must come from
// deactivating or destroying the object.
TEST_F(AudioTest, ActivationPlaysOnAwakeAndDeactivationStops) {
    auto& s = source(tone(1.0), true, true);
    EXPECT_TRUE(s.isPlaying());
    stepFrames(2);
    EXPECT_EQ(backend->voiceCount(), 1u);
    s.object().setActive(false);
    EXPECT_FALSE(s.isPlaying());
    stepFrames(1);
    EXPECT_EQ(backend->voiceCount(), 0u);
    // Waking again starts the clip from the beginning instead of going on where it was cut off.
    s.object().setActive(true);
    EXPECT_TRUE(s.isPlaying());
    EXPECT_NEAR(s.time(), 0.0, 1e-9);

    engine.destroy(s.object());
    stepFrames(2);
    EXPECT_EQ(backend->voiceCount(), 0u);
}

// Both ways of playing must accept a null clip: they leave the source silent and idle, and the log
// names the object so the missing clip can be found.
TEST_F(AudioTest, MissingClipIsLoggedAndNothingPlays) {
    auto& s = source(nullptr);
    s.play();
    s.playOneShot(nullptr);
    EXPECT_FALSE(s.isPlaying());
    EXPECT_EQ(s.oneShotCount(), 0u);
    EXPECT_TRUE(logs.contains("AudioSource: no clip to play on 'Speaker'"));
    stepFrames(1);
    EXPECT_EQ(backend->voiceCount(), 0u);
}

// Adds no AudioSystem, so the sources have nothing to report to.
class NoAudioSystemTest : public TestWorld {};

TEST_F(NoAudioSystemTest, SourcesKeepTheirStateWithoutASystem) {
    AudioSource* s = nullptr;
    engine.build([&](engine::Scene& scene) { s = &scene.create("Speaker").addComponent<AudioSource>(); });
    s->setClip(tone(0.5));
    s->play();
    // The source keeps its own clock even so: 0.4 s is within the 0.5 s clip, and 0.2 s more
    // passes its end. Game code that waits for a sound therefore works without audio.
    stepSeconds(0.4);
    EXPECT_TRUE(s->isPlaying());
    stepSeconds(0.2);
    EXPECT_FALSE(s->isPlaying());
    // With no system the volume reads as full, and setting it is logged.
    EXPECT_FLOAT_EQ(engine::AudioListener::volume(), 1.0f);
    engine::AudioListener::setVolume(0.5f);
    EXPECT_TRUE(logs.contains("AudioListener: no AudioSystem"));
}

// Runs the same voice counting against OpenAL. It makes its own engine because the backend is
// chosen when the system is added.
TEST(OpenAlBackendTest, PlaysThroughTheDeviceWhenOneOpens) {
    // Tests run with OpenAL Soft's null output driver, which mixes like a real device.
    engine::Engine engine;
    auto& audio = engine.addSystem<AudioSystem>(engine::AudioBackendKind::Auto);
    // Auto may settle on another backend when no device opens, and then there is nothing to test
    // here.
    if (std::string(audio.backendName()) != "openal") GTEST_SKIP() << "no OpenAL device here";
    AudioSource* s = nullptr;
    engine.build([&](engine::Scene& scene) { s = &scene.create("Speaker").addComponent<AudioSource>(); });
    s->setClip(tone(0.5));
    s->play();
    s->playOneShot(tone(0.1));
    engine.stepFrames(1, 1.0 / 60.0);
    EXPECT_EQ(audio.voiceCount(), 2u);
    audio.setPaused(true);
    engine.stepFrames(1, 1.0 / 60.0);
    audio.setPaused(false);
    // Ten frames are 0.17 s, longer than the 0.1 s one-shot but well short of the 0.5 s clip, so
    // one voice is left. The paused frame in between must not end either of them.
    engine.stepFrames(10, 1.0 / 60.0);
    EXPECT_EQ(audio.voiceCount(), 1u);  // the one-shot has ended
    s->stop();
    engine.stepFrames(1, 1.0 / 60.0);
    EXPECT_EQ(audio.voiceCount(), 0u);
}

}  // namespace
}  // namespace courier::test
