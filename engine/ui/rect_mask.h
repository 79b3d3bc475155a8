#pragma once
// Clips the drawing and the pointer hits of everything below to this object's rect (lists that
// scroll inside a frame).
#include "engine/core/component.h"

namespace engine {

class RectMask : public Component {};

}  // namespace engine
