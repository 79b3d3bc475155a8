#pragma once
// Easing curves: a fraction of a tween's time in, a fraction of the way out. Every curve starts
// at exactly 0 and ends at exactly 1; back and elastic overshoot in between.
namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// t is clamped to [0, 1].
float ease(Ease curve, float t);

}  // namespace engine
