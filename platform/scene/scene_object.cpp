// Transform, hierarchy and activation of scene objects, and the World that owns them.
#include "platform/scene/scene_object.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/scene/world.h"

namespace ss {

// Keeps a tree of scene objects with local transforms and on/off state, and owns them in a world.
// World values such as position and hierarchy activity are worked out on demand by walking up the
// parents, so nothing cached can go stale. New trees are built silently and hear OnEnable only
// through GoLive. Destroying has two phases: Destroy marks a subtree dead at once through its life
// tokens, and FlushDestroyed later unlinks and frees it, so raw pointers stay valid in between.
const std::shared_ptr<LifeToken>& Component::lifeToken() const { return object_->lifeToken(); }
void Component::Dump(nlohmann::json&) const {}

SceneObject::SceneObject(World* world, std::string n, int sceneId)
    : name(std::move(n)), world_(world), sceneId_(sceneId) {}

// Holders of the shared token can outlive the object, so they learn here that it is gone.
SceneObject::~SceneObject() { token_->alive = false; }

bool SceneObject::activeInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return !destroyed();
}

static void NotifyTree(SceneObject* o, bool nowActive) {
  // An inactive object cuts off its subtree: nothing below it was active before, so nothing there
  // changes state.
  if (!o->activeSelf()) return;
  for (auto& c : o->components()) {
    if (nowActive) c->OnEnable();
    else c->OnDisable();
  }
  for (auto* ch : o->children()) NotifyTree(ch, nowActive);
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  bool parentActive = !parent_ || parent_->activeInHierarchy();
  activeSelf_ = active;
  // The world hook runs before the component callbacks, and also when an inactive ancestor means
  // no callbacks follow.
  if (world_ && world_->onSetActive) world_->onSetActive(this, active);
  if (!parentActive) return;
  // Only the subtree whose hierarchy state flips hears about it.
  bool saved = activeSelf_;
  // NotifyTree skips objects that are off, so when switching off, the flag must read true for the
  // walk to get past this object.
  activeSelf_ = true;
  NotifyTree(this, active);
  activeSelf_ = saved;
}

Mat4 SceneObject::localToWorld() const {
  Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
  return parent_ ? parent_->localToWorld() * local : local;
}

Vec3 SceneObject::position() const {
  return parent_ ? parent_->localToWorld().TransformPoint(localPosition_) : localPosition_;
}

void SceneObject::SetPosition(Vec3 p) {
  localPosition_ = parent_ ? parent_->worldToLocal().TransformPoint(p) : p;
}

Quat SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

// For a unit quaternion the conjugate is the inverse, so this removes the parent's rotation from
// q.
void SceneObject::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? parent_->rotation().Conjugate() * q : q);
}

// A root returns its stored angles as they were given: set 370 degrees and it reads 370, where a
// trip through the quaternion could not tell it from 10.
Vec3 SceneObject::eulerAngles() const { return parent_ ? rotation().ToEuler() : localEuler_; }

void SceneObject::SetEulerAngles(Vec3 deg) {
  if (!parent_) return SetLocalEulerAngles(deg);
  SetRotation(Quat::FromEuler(deg));
}

void SceneObject::SetLocalPosition(Vec3 p) { localPosition_ = p; }

void SceneObject::SetLocalRotation(Quat q) {
  localRotation_ = q;
  localEuler_ = q.ToEuler();
}

void SceneObject::SetLocalEulerAngles(Vec3 deg) {
  localRotation_ = Quat::FromEuler(deg);
  localEuler_ = deg;  // keep the angles as given, the way an editor shows them
}

void SceneObject::SetLocalScale(Vec3 s) { localScale_ = s; }

// Length of each axis of the object's world transform (1 for no object).
static Vec3 LossyScale(const SceneObject* o) {
  if (!o) return {1, 1, 1};
  Mat4 m = o->localToWorld();
  // Each axis is three consecutive floats of the matrix. A length has no sign, so mirroring is
  // lost.
  auto axis = [&](int c) { return Vec3{m.m[c * 3], m.m[c * 3 + 1], m.m[c * 3 + 2]}.Length(); };
  return {axis(0), axis(1), axis(2)};
}

// A null parent makes the object a root. Without worldPositionStays the local values are kept, so
// the object moves with its new parent.
void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  if (newParent == parent_ || newParent == this) return;
  for (SceneObject* p = newParent; p; p = p->parent_)
    if (p == this) return;  // refuse cycles
  // World pose and old parent scale must be read before parent_ changes, because they are computed
  // through it.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 oldParentScale = LossyScale(parent_);
  if (parent_) {
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  } else if (world_) {
    world_->Unroot(this);
  }
  parent_ = newParent;
  if (parent_) parent_->children_.push_back(this);
  else if (world_) world_->roots_.push_back(this);
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    // Keep the drawn size too; under a parent scaled to zero there is no such scale.
    Vec3 newParentScale = LossyScale(parent_);
    // With an old parent scale of 2 and a new one of 4, a local scale of 1 becomes 0.5, and the
    // drawn size stays 2.
    auto ratio = [](float from, float to) { return to > 1e-12f ? from / to : 1.f; };
    localScale_ = {localScale_.x * ratio(oldParentScale.x, newParentScale.x),
                   localScale_.y * ratio(oldParentScale.y, newParentScale.y),
                   localScale_.z * ratio(oldParentScale.z, newParentScale.z)};
  }
}

SceneObject* SceneObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[index];
}

// Looks at direct children only and returns the first match. Dead children stay listed until the
// flush, so they are skipped here.
SceneObject* SceneObject::Find(std::string_view n) const {
  for (auto* c : children_)
    if (c->name == n && !c->destroyed()) return c;
  return nullptr;
}

// Descends one name per step: "a/b" finds a, then b inside it. An empty path gives this object,
// and a missing step gives null.
SceneObject* SceneObject::FindPath(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    cur = cur->Find(path.substr(0, slash));
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<SceneObject*>(cur);
}

std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name : name;
}

// Takes ownership and sets the back pointer, but does not call OnEnable.
void SceneObject::Attach(std::unique_ptr<Component> c) {
  c->object_ = this;
  components_.push_back(std::move(c));
}

// ---------------------------------------------------------------- World

World::~World() {
  // Marks every object dead before the first one is freed, so code run during teardown sees them
  // all as gone.
  for (auto& o : objects_) o->token_->alive = false;
}

SceneObject* World::Create(std::string n, int sceneId, SceneObject* parent) {
  objects_.push_back(std::make_unique<SceneObject>(this, std::move(n), sceneId));
  SceneObject* o = objects_.back().get();
  if (parent) {
    o->parent_ = parent;
    parent->children_.push_back(o);
  } else {
    roots_.push_back(o);
  }
  return o;
}

// Writes the fields directly, so no callbacks fire while the copy is half built. Components whose
// Clone returns null are left out, as are dead children. The scene id comes from the new parent,
// or from the source when there is none.
SceneObject* World::CopyTree(const SceneObject* src, SceneObject* parent) {
  SceneObject* o = Create(src->name, parent ? parent->sceneId_ : src->sceneId_, parent);
  o->tag = src->tag;
  o->activeSelf_ = src->activeSelf_;
  o->localPosition_ = src->localPosition_;
  o->localRotation_ = src->localRotation_;
  o->localEuler_ = src->localEuler_;
  o->localScale_ = src->localScale_;
  for (auto& c : src->components_) {
    if (auto copy = c->Clone()) o->Attach(std::move(copy));
  }
  for (auto* ch : src->children_)
    if (!ch->destroyed()) CopyTree(ch, o);
  return o;
}

static void NotifyCreated(World* w, SceneObject* o) {
  // Components are enabled before the onCreated hook sees the object.
  w->GoLive(o);
  if (w->onCreated) w->onCreated(o);
}

SceneObject* World::Copy(const SceneObject* source) {
  SceneObject* o = CopyTree(source, source->parent_);
  o->SetPosition(source->position());
  o->SetRotation(source->rotation());
  NotifyCreated(this, o);
  return o;
}

// The copy becomes a root even if the source had a parent. It keeps the source's local scale but
// not its rotation.
SceneObject* World::Copy(const SceneObject* source, Vec3 position) {
  SceneObject* o = CopyTree(source, nullptr);
  o->SetLocalPosition(position);
  o->SetLocalEulerAngles({0, 0, 0});
  NotifyCreated(this, o);
  return o;
}

static void MarkDead(SceneObject* o, std::vector<SceneObject*>& pending) {
  // A dead object's subtree was marked along with it, so stopping here keeps objects from being
  // queued twice.
  if (o->destroyed()) return;
  o->lifeToken()->alive = false;
  pending.push_back(o);
  for (auto* ch : o->children()) MarkDead(ch, pending);
}

void World::Destroy(SceneObject* object) {
  if (!object || object->destroyed()) return;
  // Must come before MarkDead: a dead object no longer counts as active, and OnDisable should
  // still find a living one.
  if (object->activeInHierarchy()) NotifyTree(object, false);
  MarkDead(object, pendingDestroy_);
}

void World::DestroyScene(int sceneId, bool includingSurvivors) {
  // Loops over a copy of the roots, since OnDisable callbacks may change the list.
  for (auto* r : std::vector<SceneObject*>(roots_))
    if (r->sceneId_ == sceneId && (includingSurvivors || !r->dontDestroyOnLoad)) Destroy(r);
}

void World::GoLive(SceneObject* root) {
  if (root->activeInHierarchy()) NotifyTree(root, true);
}

void World::Unroot(SceneObject* o) {
  roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end());
}

void World::FlushDestroyed() {
  if (pendingDestroy_.empty()) return;
  for (auto* o : pendingDestroy_) {
    // Unlinks only from a living parent; a dead parent is freed in the same flush with its child
    // list. The objects are erased last because this loop still reads them.
    if (o->parent_ && !o->parent_->destroyed()) {
      auto& sib = o->parent_->children_;
      sib.erase(std::remove(sib.begin(), sib.end(), o), sib.end());
    } else if (!o->parent_) {
      Unroot(o);
    }
  }
  pendingDestroy_.clear();
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [](const std::unique_ptr<SceneObject>& o) { return o->destroyed(); }),
                 objects_.end());
}

SceneObject* World::FindRoot(std::string_view n, int sceneId) const {
  // A negative sceneId matches roots of every scene.
  for (auto* r : roots_)
    if (r->name == n && !r->destroyed() && (sceneId < 0 || r->sceneId_ == sceneId)) return r;
  return nullptr;
}

SceneObject* World::FindPath(std::string_view path, int sceneId) const {
  size_t slash = path.find('/');
  SceneObject* root = FindRoot(path.substr(0, slash), sceneId);
  if (!root || slash == std::string_view::npos) return root;
  return root->FindPath(path.substr(slash + 1));
}

static bool WalkTree(SceneObject* o, const std::function<bool(SceneObject*)>& fn) {
  if (o->destroyed()) return true;
  // Returning false from fn skips this object's children, not the rest of the walk.
  if (!fn(o)) return true;
  // Indexing with a fresh size check lets fn add children during the walk; they are visited too.
  for (size_t i = 0; i < o->children().size(); ++i) WalkTree(o->children()[i], fn);
  return true;
}

void World::Walk(const std::function<bool(SceneObject*)>& fn) const {
  for (size_t i = 0; i < roots_.size(); ++i) WalkTree(roots_[i], fn);
}

}  // namespace ss
