#pragma once
// Position, rotation and scale of an object relative to its parent (the world for a root), and
// the hierarchy itself. World = parent world ∘ local (scale, then rotate, then translate).
// World values are cached and recomputed lazily after a change anywhere above.
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class Object;

class Transform {
public:
    explicit Transform(Object& owner) : _object(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    Object& GetObject() const { return *_object; }

    const glm::vec3& LocalPosition() const { return _localPosition; }
    const glm::quat& LocalRotation() const { return _localRotation; }
    const glm::vec3& LocalScale() const { return _localScale; }
    void SetLocalPosition(const glm::vec3& p);
    void SetLocalRotation(const glm::quat& r);
    void SetLocalScale(const glm::vec3& s);
    void SetLocalPose(const glm::vec3& p, const glm::quat& r);

    glm::vec3 Position() const;
    glm::quat Rotation() const;
    glm::vec3 LossyScale() const;
    void SetPosition(const glm::vec3& p);
    void SetRotation(const glm::quat& r);
    void SetPositionAndRotation(const glm::vec3& p, const glm::quat& r);

    glm::vec3 Forward() const { return Rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 Right() const { return Rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 Up() const { return Rotation() * glm::vec3(0, 1, 0); }

    const glm::mat4& LocalToWorld() const;
    glm::mat4 WorldToLocal() const;
    glm::vec3 TransformPoint(const glm::vec3& p) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 TransformDirection(const glm::vec3& d) const { return Rotation() * d; }
    glm::vec3 InverseTransformDirection(const glm::vec3& d) const { return glm::inverse(Rotation()) * d; }

    // Hierarchy. keepWorldPose recomputes the local values so the world pose stays; otherwise the
    // local values stay and the object moves with its new parent. nullptr means the scene root.
    Transform* Parent() const { return _parent; }
    void SetParent(Transform* parent, bool keepWorldPose = true);
    std::size_t ChildCount() const { return _children.size(); }
    Transform* GetChild(std::size_t i) const { return _children[i]; }
    const std::vector<Transform*>& Children() const { return _children; }
    std::size_t SiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    bool IsChildOf(const Transform& ancestor) const;
    Transform* Root();
    // A direct or deeper child by "a/b/c" path of names; nullptr when absent.
    Transform* Find(const std::string_view& path) const;

    // Bumped on every change of this transform's world pose (own or inherited).
    std::uint32_t Version() const;

private:
    friend class Object;
    friend class World;
    void MarkDirty();
    void Attach(Transform* parent, std::size_t index);
    void Detach();
    std::vector<Transform*>& Siblings() const;

    Object* _object;
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    glm::vec3 _localPosition{0.0f};
    glm::quat _localRotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 _localScale{1.0f};
    mutable glm::mat4 _world{1.0f};
    mutable glm::quat _worldRotation{1.0f, 0.0f, 0.0f, 0.0f};
    mutable bool _dirty = true;
    mutable std::uint32_t _version = 0;
};

}  // namespace engine
