// Easing curves by their Penner names ("out-quad", "out-back", ...), evaluated
// with the easing functions of the tweeny library.
#pragma once

#include <string>
#include <string_view>

namespace ss {

enum class Ease {
  Linear,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InSine, OutSine, InOutSine,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBounce, OutBounce, InOutBounce,
  InElastic, OutElastic, InOutElastic,
  InBack, OutBack, InOutBack,
};

float EvaluateEase(Ease ease, float t);  // t in [0, 1] -> eased progress (may overshoot)
// Accepts "out-back", "OutBack", "easeOutBack", "out-quadratic" ...; false when unknown.
bool ParseEase(std::string_view name, Ease* out);
std::string EaseName(Ease ease);

}  // namespace ss
