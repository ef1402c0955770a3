// Maps our easing names onto tweeny's curves.
#include "platform/tween/easing.h"

#include <algorithm>
#include <cctype>
#include <tweeny/easing.h>
#include <utility>

namespace ss {
namespace {

// Ties each easing curve to its canonical name and its tweeny function in one constant table.
// EvaluateEase and EaseName use the enum value as an index into it, while ParseEase searches it by
// name. Names are compared after Normalise has reduced both sides to the same short form, so
// spelling variants meet without extra rows.
struct Entry {
  Ease ease;
  const char* name;  // canonical "in-out-quad" form
  float (*fn)(float);
};

// Fixes the range at 0 to 1, which gives the curves one plain signature that fits the table's
// function pointer.
template <class E>
float Run(float t) { return E::run(t, 0.f, 1.f); }

using E = tweeny::easing;
// Rows must stand in the order of Ease: InCubic has the value 4 and is row 4, counting from 0. A
// row missing or out of place would make later values pick the wrong curve and name.
const Entry kEntries[] = {
    {Ease::Linear, "linear", Run<E::linearEasing>},
    {Ease::InQuad, "in-quad", Run<E::quadraticInEasing>},
    {Ease::OutQuad, "out-quad", Run<E::quadraticOutEasing>},
    {Ease::InOutQuad, "in-out-quad", Run<E::quadraticInOutEasing>},
    {Ease::InCubic, "in-cubic", Run<E::cubicInEasing>},
    {Ease::OutCubic, "out-cubic", Run<E::cubicOutEasing>},
    {Ease::InOutCubic, "in-out-cubic", Run<E::cubicInOutEasing>},
    {Ease::InQuart, "in-quart", Run<E::quarticInEasing>},
    {Ease::OutQuart, "out-quart", Run<E::quarticOutEasing>},
    {Ease::InOutQuart, "in-out-quart", Run<E::quarticInOutEasing>},
    {Ease::InQuint, "in-quint", Run<E::quinticInEasing>},
    {Ease::OutQuint, "out-quint", Run<E::quinticOutEasing>},
    {Ease::InOutQuint, "in-out-quint", Run<E::quinticInOutEasing>},
    {Ease::InSine, "in-sine", Run<E::sinusoidalInEasing>},
    {Ease::OutSine, "out-sine", Run<E::sinusoidalOutEasing>},
    {Ease::InOutSine, "in-out-sine", Run<E::sinusoidalInOutEasing>},
    {Ease::InExpo, "in-expo", Run<E::exponentialInEasing>},
    {Ease::OutExpo, "out-expo", Run<E::exponentialOutEasing>},
    {Ease::InOutExpo, "in-out-expo", Run<E::exponentialInOutEasing>},
    {Ease::InCirc, "in-circ", Run<E::circularInEasing>},
    {Ease::OutCirc, "out-circ", Run<E::circularOutEasing>},
    {Ease::InOutCirc, "in-out-circ", Run<E::circularInOutEasing>},
    {Ease::InBounce, "in-bounce", Run<E::bounceInEasing>},
    {Ease::OutBounce, "out-bounce", Run<E::bounceOutEasing>},
    {Ease::InOutBounce, "in-out-bounce", Run<E::bounceInOutEasing>},
    {Ease::InElastic, "in-elastic", Run<E::elasticInEasing>},
    {Ease::OutElastic, "out-elastic", Run<E::elasticOutEasing>},
    {Ease::InOutElastic, "in-out-elastic", Run<E::elasticInOutEasing>},
    {Ease::InBack, "in-back", Run<E::backInEasing>},
    {Ease::OutBack, "out-back", Run<E::backOutEasing>},
    {Ease::InOutBack, "in-out-back", Run<E::backInOutEasing>},
};

// "easeOutBack" / "OutBack" / "out_back" / "out-quadratic" -> "outback" / "outquad"
std::string Normalise(std::string_view s) {
  std::string o;
  // The cast matters because isalnum is undefined for negative char values.
  for (char c : s)
    if (std::isalnum(static_cast<unsigned char>(c))) o += static_cast<char>(std::tolower(c));
  // Runs after lowering and stripping, so "Ease-Out-Back" loses its prefix as well.
  if (o.rfind("ease", 0) == 0) o = o.substr(4);
  const std::pair<const char*, const char*> longNames[] = {
      {"quadratic", "quad"}, {"cubical", "cubic"}, {"quartic", "quart"}, {"quintic", "quint"},
      {"sinusoidal", "sine"}, {"exponential", "expo"}, {"circular", "circ"}};
  // "easeInOutSinusoidal" is "inoutsinusoidal" by now and becomes "inoutsine"; names already short
  // pass unchanged.
  for (auto& [from, to] : longNames) {
    auto pos = o.find(from);
    if (pos != std::string::npos) o.replace(pos, std::string(from).size(), to);
  }
  return o;
}

}  // namespace

float EvaluateEase(Ease ease, float t) {
  // Progress outside the range is held to its ends, but the result in between may leave 0 to 1 on
  // curves such as out-back.
  t = std::clamp(t, 0.f, 1.f);
  if (t <= 0.f) return 0.f;  // every curve starts exactly at its start (tweeny's in-expo does not)
  if (t >= 1.f) return 1.f;  // and lands exactly on its end
  return kEntries[static_cast<int>(ease)].fn(t);
}

bool ParseEase(std::string_view name, Ease* out) {
  std::string n = Normalise(name);
  for (auto& e : kEntries) {
    // Table names go through the same reduction, since their hyphens would otherwise never match.
    // On a miss, *out is left untouched.
    if (Normalise(e.name) == n) {
      *out = e.ease;
      return true;
    }
  }
  return false;
}

std::string EaseName(Ease ease) { return kEntries[static_cast<int>(ease)].name; }

}  // namespace ss
