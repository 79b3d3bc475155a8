#include "engine/input/input_source.h"

#include "engine/input/input.h"

namespace engine {

// Out of line so the vtable lives in one object file.
InputSource::~InputSource() = default;

}  // namespace engine
