#pragma once
// Small static helpers the screens use on colours, objects, transforms, rectangles, layout groups
// and vectors (mostly to clear and rebuild item lists).
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <functional>
#include <string_view>
#include <vector>

namespace game::core {

using Colour = glm::vec4;

struct ColorExtensions {
    static Colour Change_A(Colour color, float a) { return {color.r, color.g, color.b, a}; }
    static Colour Change_RGB(Colour color, float r, float g, float b) { return {r, g, b, color.a}; }
    static Colour Change_RGB(Colour, float r, float g, float b, float a) { return {r, g, b, a}; }
};

struct SceneObjectExtensions {
    static void SetActive(const std::vector<engine::Object*>& objects, bool isActive);
    static void SetActiveChildrens(engine::Transform& transform, bool isActive);
    // Depth first, parent before its children; obj itself is not added.
    static void GetChildRecursive(engine::Object* obj, std::vector<engine::Object*>& list);
};

struct GraphicExtenions {
    static void SetAlpha(engine::ui::Graphic& image, float a) { image.SetAlpha(a); }
};

struct HorizontalOrVerticalLayoutGroupExtensions {
    // Disabling and re-enabling makes the group lay its children out again.
    static void Refresh(engine::ui::HorizontalOrVerticalLayoutGroup& group) {
        group.SetEnabled(false);
        group.SetEnabled(true);
    }
};

struct RectTransformExtensions {
    static void SetWidth(engine::ui::RectTransform& rect, float width);
    static void SetHeight(engine::ui::RectTransform& rect, float height);
    static void SetXPosition(engine::ui::RectTransform& rect, float x);
    static void SetYPosition(engine::ui::RectTransform& rect, float y);
};

struct TransformExtensions {
    // Throws std::out_of_range (and logs) when the index is out of range or the child has no rectangle.
    static engine::ui::RectTransform& GetRectChild(engine::Transform& transform, int childIndex);
    // Every match in the subtree, deepest first.
    static void FindSceneObject(engine::Transform& transform, std::string_view name,
                                const std::function<void(engine::Object&)>& callback);
    template <class T>
    static std::vector<T*> GetAllComponentsInChildren(engine::Transform& transform) {
        std::vector<T*> out;
        Collect<T>(transform, out);
        return out;
    }
    // Deferred destruction of every direct child: they still count as children this frame.
    static engine::Transform& Clear(engine::Transform& transform);
    static engine::Transform& ClearImmediate(engine::Transform& transform);

private:
    template <class T>
    static void Collect(engine::Transform& transform, std::vector<T*>& out) {
        for (engine::Transform* child : transform.Children()) {
            if (T* c = child->GetObject().GetComponent<T>()) out.push_back(c);
            Collect<T>(*child, out);
        }
    }
};

struct Vector2Extensions {
    static glm::vec2 AbsoluteValue(glm::vec2 v) { return {v.x < 0 ? -v.x : v.x, v.y < 0 ? -v.y : v.y}; }
    static glm::vec3 ToVector3(glm::vec2 v) { return {v.x, v.y, 0.0f}; }
};

struct Vector3Extensions {
    static glm::vec3 GetCenter(const std::vector<glm::vec3>* list);
};

}  // namespace game::core
