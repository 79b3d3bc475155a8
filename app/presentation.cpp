#include "app/presentation.h"

namespace courier::app {

std::unique_ptr<Presentation> makePresentation(engine::Engine&, const Options&) {
    return std::make_unique<Presentation>();
}

}  // namespace courier::app
