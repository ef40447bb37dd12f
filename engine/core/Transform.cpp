/*
 * Keeps each object's local pose, derives its world pose on demand and edits the tree of parents
 * and children. Setters write local values and call MarkDirty, which flags the whole subtree;
 * LocalToWorld later rebuilds the cached matrix and rotation, pulling the parent's up to date
 * first. World-space setters convert through the parent and store only local values. SetParent
 * joins both halves: it moves the object between sibling lists with Detach and Attach, then
 * restores the pose and refreshes activity.
 */
#include "engine/core/Transform.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

void Transform::MarkDirty() {
    // Every descendant's version moves too, even one already dirty: readers compare versions
    // without reading the matrix in between.
    ++_version;
    _dirty = true;
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::SetLocalPosition(const glm::vec3& p) {
    _localPosition = p;
    MarkDirty();
}
void Transform::SetLocalRotation(const glm::quat& r) {
    // Normalized here because the matrix and the world rotation are built from this value as a
    // unit quaternion.
    _localRotation = glm::normalize(r);
    MarkDirty();
}
void Transform::SetLocalScale(const glm::vec3& s) {
    _localScale = s;
    MarkDirty();
}
void Transform::SetLocalPose(const glm::vec3& p, const glm::quat& r) {
    _localPosition = p;
    _localRotation = glm::normalize(r);
    MarkDirty();
}

const glm::mat4& Transform::LocalToWorld() const {
    if (_dirty) {
        glm::mat4 local = glm::translate(glm::mat4(1.0f), _localPosition) * glm::mat4_cast(_localRotation) *
                          glm::scale(glm::mat4(1.0f), _localScale);
        if (_parent) {
            _world = _parent->LocalToWorld() * local;
            // Reads the parent's cached rotation directly, which is current only because the line
            // above has just called the parent's LocalToWorld.
            _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
        } else {
            _world = local;
            _worldRotation = _localRotation;
        }
        _dirty = false;
    }
    return _world;
}

glm::mat4 Transform::WorldToLocal() const { return glm::inverse(LocalToWorld()); }

glm::vec3 Transform::Position() const { return glm::vec3(LocalToWorld()[3]); }

glm::quat Transform::Rotation() const {
    // Called for its side effect: it refreshes _worldRotation when dirty.
    LocalToWorld();
    return _worldRotation;
}

// Multiplies scales per axis up the chain and ignores rotations, so under a rotated, unevenly
// scaled parent it only approximates the real world scale.
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = _localScale;
    for (const Transform* p = _parent; p; p = p->_parent) s *= p->_localScale;
    return s;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& p) const { return glm::vec3(LocalToWorld() * glm::vec4(p, 1.0f)); }

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(WorldToLocal() * glm::vec4(p, 1.0f));
}

void Transform::SetPosition(const glm::vec3& p) {
    _localPosition = _parent ? _parent->InverseTransformPoint(p) : p;
    MarkDirty();
}

void Transform::SetRotation(const glm::quat& r) {
    _localRotation = glm::normalize(_parent ? glm::inverse(_parent->Rotation()) * r : r);
    MarkDirty();
}

void Transform::SetPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
    SetPosition(p);
    SetRotation(r);
}

// The list that holds this transform: the parent's children, or its scene's roots. It follows
// _parent and the object's scene, so both must still be the old ones when leaving a list.
std::vector<Transform*>& Transform::Siblings() const {
    if (_parent) return _parent->_children;
    return _object->GetWorld().RootsOf(_object->GetScene());
}

std::size_t Transform::SiblingIndex() const {
    const auto& s = Siblings();
    return static_cast<std::size_t>(std::find(s.begin(), s.end(), this) - s.begin());
}

// The index counts positions after this entry is taken out: in [A, B, C], moving A to 1 gives [B,
// A, C]. Too large an index means last.
void Transform::SetSiblingIndex(std::size_t index) {
    auto& s = Siblings();
    auto it = std::find(s.begin(), s.end(), this);
    if (it == s.end()) return;
    s.erase(it);
    index = std::min(index, s.size());
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), this);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &ancestor) return true;
    return false;
}

Transform* Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

// Takes one name per level, the first matching sibling winning, without backtracking. For "a/b",
// start goes 0, 2, 4 and the loop ends past size 3.
Transform* Transform::Find(const std::string_view& path) const {
    const Transform* t = this;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        std::string_view name = path.substr(start, end - start);
        const Transform* next = nullptr;
        for (Transform* c : t->_children)
            if (c->_object->Name() == name) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
        start = end + 1;
    }
    return const_cast<Transform*>(t);
}

std::uint32_t Transform::Version() const { return _version; }

void Transform::Detach() {
    auto& s = Siblings();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    _parent = nullptr;
}

void Transform::Attach(Transform* parent, std::size_t index) {
    // World::RemoveNow compares this counter to learn whether destroy hooks placed anything.
    ++_object->GetWorld()._attaches;
    _parent = parent;
    auto& s = Siblings();
    // Callers pass -1 cast to size_t, the largest value, to append.
    index = std::min(index, s.size());
    s.insert(s.begin() + static_cast<std::ptrdiff_t>(index), this);
}

void Transform::SetParent(Transform* parent, bool keepWorldPose) {
    if (parent == _parent) return;
    if (parent && parent->IsChildOf(*this)) {
        Log().error("Cannot parent '{}' under its own descendant '{}'", _object->Name(), parent->_object->Name());
        return;
    }
    // Read before Detach, while the old parent chain still defines them.
    const glm::vec3 worldPos = Position();
    const glm::quat worldRot = Rotation();
    const glm::vec3 worldScale = LossyScale();

    Detach();
    // Sits between Detach and Attach, since a root's list is found through its scene. With a null
    // parent the object stays in its present scene.
    if (parent) _object->GetWorld().MoveToScene(*_object, parent->_object->GetScene());
    Attach(parent, static_cast<std::size_t>(-1));

    if (keepWorldPose) {
        if (_parent) {
            _localPosition = _parent->InverseTransformPoint(worldPos);
            _localRotation = glm::normalize(glm::inverse(_parent->Rotation()) * worldRot);
            const glm::vec3 ps = _parent->LossyScale();
            // Divides out the parent's scale: world 6 under parent 2 gives local 3. A zero parent
            // axis gives 0 instead of a division by zero.
            for (int i = 0; i < 3; ++i) _localScale[i] = ps[i] != 0.0f ? worldScale[i] / ps[i] : 0.0f;
        } else {
            _localPosition = worldPos;
            _localRotation = worldRot;
            _localScale = worldScale;
        }
    }
    _dirty = false;  // force the subtree walk below
    MarkDirty();
    // Comes last because it may run enable or disable hooks, which then see the finished hierarchy
    // and pose.
    _object->GetWorld().RefreshActivity(*_object);
}

}  // namespace engine
