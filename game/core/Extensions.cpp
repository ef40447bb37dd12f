/*
 * Walks object hierarchies, edits single axes of a rectangle, clears children and averages points.
 * The helpers keep no state and work directly on what the caller passes in. SetActive and
 * GetChildRecursive skip null objects, while GetRectChild throws when it has nothing to return.
 */
#include "game/core/Extensions.h"

#include "engine/core/Log.h"

#include <stdexcept>

namespace game::core {

void SceneObjectExtensions::SetActive(const std::vector<engine::Object*>& objects, bool isActive) {
    for (engine::Object* o : objects)
        if (o) o->SetActive(isActive);
}

void SceneObjectExtensions::SetActiveChildrens(engine::Transform& transform, bool isActive) {
    // Direct children only; deeper objects keep their own active flag.
    for (std::size_t i = 0; i < transform.ChildCount(); ++i) transform.GetChild(i)->GetObject().SetActive(isActive);
}

void SceneObjectExtensions::GetChildRecursive(engine::Object* obj, std::vector<engine::Object*>& list) {
    if (!obj) return;
    for (engine::Transform* child : obj->GetTransform().Children()) {
        if (!child) continue;
        // Appends without clearing, so entries the caller already had in the list stay in front.
        list.push_back(&child->GetObject());
        GetChildRecursive(&child->GetObject(), list);
    }
}

void RectTransformExtensions::SetWidth(engine::ui::RectTransform& rect, float width) {
    // The other axis is read back and written unchanged, as in the three setters below.
    rect.SetSizeDelta({width, rect.SizeDelta().y});
}
void RectTransformExtensions::SetHeight(engine::ui::RectTransform& rect, float height) {
    rect.SetSizeDelta({rect.SizeDelta().x, height});
}
void RectTransformExtensions::SetXPosition(engine::ui::RectTransform& rect, float x) {
    rect.SetAnchoredPosition({x, rect.AnchoredPosition().y});
}
void RectTransformExtensions::SetYPosition(engine::ui::RectTransform& rect, float y) {
    rect.SetAnchoredPosition({rect.AnchoredPosition().x, y});
}

engine::ui::RectTransform& TransformExtensions::GetRectChild(engine::Transform& transform, int childIndex) {
    // Three children accept 0 to 2; the negative test comes before the cast to an unsigned type.
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= transform.ChildCount()) {
        engine::Log().error("GetRectChild: '{}' has no child {}", transform.GetObject().Name(), childIndex);
        throw std::out_of_range("GetRectChild: child index out of range");
    }
    auto* rect = transform.GetChild(static_cast<std::size_t>(childIndex))->GetObject().GetComponent<engine::ui::RectTransform>();
    if (!rect) {
        engine::Log().error("GetRectChild: child {} of '{}' has no rectangle", childIndex, transform.GetObject().Name());
        throw std::out_of_range("GetRectChild: the child has no rectangle");
    }
    return *rect;
}

void TransformExtensions::FindSceneObject(engine::Transform& transform, std::string_view name,
                                          const std::function<void(engine::Object&)>& callback) {
    for (engine::Transform* child : transform.Children()) {
        // Recursing before the name test gives the deepest-first order: if a match contains
        // another match, the inner one is reported first. The starting transform itself is not
        // tested.
        FindSceneObject(*child, name, callback);
        if (child->GetObject().Name() == name && callback) callback(child->GetObject());
    }
}

engine::Transform& TransformExtensions::Clear(engine::Transform& transform) {
    for (engine::Transform* child : transform.Children()) transform.GetObject().GetWorld().Destroy(&child->GetObject());
    return transform;
}

engine::Transform& TransformExtensions::ClearImmediate(engine::Transform& transform) {
    // The count is read again on each pass, since the loop relies on immediate destruction
    // removing the child; the last child is taken each time.
    while (transform.ChildCount() > 0)
        transform.GetObject().GetWorld().DestroyImmediate(&transform.GetChild(transform.ChildCount() - 1)->GetObject());
    return transform;
}

glm::vec3 Vector3Extensions::GetCenter(const std::vector<glm::vec3>* list) {
    // No points give the origin instead of a division by 0, so a caller can't tell an empty list
    // from a centre that lies there.
    if (!list || list->empty()) return glm::vec3(0.0f);
    glm::vec3 sum(0.0f);
    for (const glm::vec3& v : *list) sum += v;
    return sum / static_cast<float>(list->size());
}

}  // namespace game::core
