#pragma once
// What the executable shows and plays: a window with GL rendering, sound and device input, or
// the null twins for headless runs.
#include <memory>
#include <string>

#include "app/options.h"

namespace engine {
class Engine;
}

namespace courier::app {

class Presentation {
  public:
    virtual ~Presentation() = default;
    // After each engine frame (swap buffers, pump the window).
    virtual void endFrame(engine::Engine&) {}
    // Writes the last rendered frame as a PNG; false when nothing can be captured.
    virtual bool screenshot(engine::Engine&, const std::string& /*file*/) { return false; }
    virtual bool windowed() const { return false; }
};

// Installs the presentation systems on the engine. With headless, or when no window can be
// opened, the null twins are installed and a headless presentation returned.
std::unique_ptr<Presentation> makePresentation(engine::Engine& engine, const Options& options);

}  // namespace courier::app
