// User interface widgets: images with a fill amount (progress bars and plain UI
// pictures), text labels and buttons. They live in world space like sprites and
// draw on the "UI" layer unless the scene puts them elsewhere.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/render/sprite.h"
#include "platform/scene/component.h"

namespace ss {

enum class FillMethod { Horizontal, Vertical, Radial };

class FillImage : public Component {
  SS_COMPONENT(FillImage)
 public:
  Sprite sprite;
  Vec2 size{1, 1};
  Color color;
  FillMethod fillMethod = FillMethod::Horizontal;
  std::string sortingLayerName = "UI";
  int sortingOrder = 0;
  bool enabled = true;

  float fillAmount() const { return fill_; }
  void SetFillAmount(float v) { fill_ = std::isnan(v) ? 0.f : Clamp01(v); }  // NaN would pass Clamp01
  BoxBounds bounds() const;
  void Dump(nlohmann::json& out) const override;

 private:
  float fill_ = 1;
};

enum class TextAlign { Left, Center, Right };

class UIText : public Component {
  SS_COMPONENT(UIText)
 public:
  std::string text;
  std::string written;  // the text as the scene file has it (English), translated into `text` when loaded
  float fontSize = 0.4f;  // world units, height of a line
  Color color{0.35f, 0.23f, 0.16f, 1};
  TextAlign align = TextAlign::Center;
  Vec2 box{4, 1};  // world size of the text's rectangle
  bool bold = true;
  std::string sortingLayerName = "UI";
  int sortingOrder = 1;
  bool enabled = true;
  void Dump(nlohmann::json& out) const override;
};

class UIButton : public Component {
  SS_COMPONENT(UIButton)
 public:
  Vec2 size{1, 1};
  bool interactable = true;
  bool pressed = false;  // the pointer went down on it and is still held
  void AddListener(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  void RemoveAllListeners() { onClick_.clear(); }
  void Click();  // runs the click handlers (the engine calls it on press + release)
  BoxBounds bounds() const;
  void Dump(nlohmann::json& out) const override;
  // Copies of a button start without handlers; the copy's scripts register their own.
  UIButton() = default;
  UIButton(const UIButton& o) : Component(o), size(o.size), interactable(o.interactable) {}

 private:
  std::vector<std::function<void()>> onClick_;
};

}  // namespace ss
