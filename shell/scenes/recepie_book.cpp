// The book's drop-in, the opening tap and the pallet.
#include "shell/scenes/recepie_book.h"

#include "platform/anim/animator.h"
#include "platform/engine/engine.h"
#include "platform/render/box_collider.h"
#include "platform/render/camera.h"
#include "shell/scenes/map_scene.h"
#include "shell/services/sound_manager.h"

namespace ss {
namespace {

// Takes the book from a timed entrance to one accepted tap. Start picks the picture and launches
// DropIn, which clears `stop` as its last step; until then Update ignores presses. The first press
// inside the book's box sets `stop` again, so the opening and its delayed pallet run once.
void Play(const SoundClipRef& clip) {
  if (SoundManager* s = SoundManager::instance) s->PlayEffect(clip);
}

}  // namespace

void RecepieBook::Start() {
  // An index outside the list leaves the sprite as it was.
  const int dish = MapScene::selectedLevelNumber;
  if (dishPicPlacement && dish >= 0 && dish < static_cast<int>(arrayOfDishPics.size()))
    dishPicPlacement->SetSprite(arrayOfDishPics[dish]);
  StartRoutine(this, DropIn());
}

Routine RecepieBook::DropIn() {
  co_await WaitSeconds(1);
  if (Animator* a = bookObject ? bookObject->GetComponent<Animator>() : nullptr) a->SetEnabled(true);
  co_await WaitSeconds(0.2f);
  Play(bookDropingSound);
  // Taps count from here, 1 + 0.2 = 1.2 s after Start.
  stop = false;
}

void RecepieBook::Update() {
  if (stop || !engine().input.GetMouseButtonDown()) return;
  Camera* cam = engine().mainCamera();
  BoxCollider* box = bookObject ? bookObject->GetComponent<BoxCollider>() : nullptr;
  if (!cam || !box) return;
  Vec3 p = cam->ScreenToWorldPoint(engine().input.mousePosition());
  // Drops the depth left by the conversion, so the box is tested at z = 0.
  p.z = 0;
  if (!box->bounds().Contains(p)) return;
  stop = true;
  Play(bookOpeningSound);
  if (auto* a = bookObject->GetComponent<Animator>()) a->Play(kOpenState);
  After(this, 1.5f, [this] {
    if (nextButtonsPallet) nextButtonsPallet->SetActive(true);
  });
}

}  // namespace ss
