#pragma once
// Where each engine system runs within every phase of the frame (beginFrame, fixedStep,
// afterFrame, render, audio). Systems run in ascending order, and systems of equal order in the
// order they were added. The whole order is kept here so that one place says whose work each
// system sees; what each does in each phase is listed above Engine::frame (engine.cpp).
namespace engine {

enum class SystemOrder : int {
    // Work that follows on from the last frame before this one reads anything (the app's
    // --show-banners raising the top banners again).
    FrameStart = -200000,
    // Input injected by a harness (the tests' pointer and key helpers) lands before any system
    // reads the frame's input, drivers included.
    InjectedInput = -100000,
    // Autoplay drivers tap buttons and give the bike's and rider's controls early in beginFrame,
    // so the UI routes their taps and the bike reads their controls in the same frame.
    Driver = -1000,
    // The ads SDK is driven at the start of the frame, then analytics finishes the work its worker
    // thread handed back; both run before the UI routes pointers.
    AdsService = -100,
    Analytics = -90,
    // The physics world: it steps after the behaviours' onFixedStep and interpolates bodies before
    // anything animates or draws. A system that names no place runs here too.
    Physics = 0,
    Default = 0,
    // Tweens move objects before animation, so rig targets and cameras see where tweens put them.
    Tween = 50,
    Animation = 100,
    // The house-ads overlay syncs its panels after the behaviours' frames, so what they asked for
    // is drawn this frame, and before the UI lays out and draws the canvases.
    AdsOverlay = 850,
    // The UI routes pointers after every input source above and builds its draw list in the render
    // phase, which the renderer then draws.
    Ui = 900,
    // Renders after every other system's render hook.
    Render = 1000,
};

}  // namespace engine
