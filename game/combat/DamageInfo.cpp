/*
 * Links a hit to its dealer, renders it as text and finds the component of an object that takes
 * damage. The dealer is kept as a component reference and cast back to IDamageable on request.
 * Numbers in the text follow the current culture.
 */
#include "game/combat/DamageInfo.h"

#include "engine/core/Culture.h"
#include "engine/core/Object.h"
#include "game/combat/IDamageable.h"

#include <fmt/format.h>

namespace game::combat {
namespace {

const char* ModeName(engine::physics::ForceMode mode) {
    switch (mode) {
        case engine::physics::ForceMode::Force: return "Force";
        case engine::physics::ForceMode::Impulse: return "Impulse";
        case engine::physics::ForceMode::VelocityChange: return "VelocityChange";
        case engine::physics::ForceMode::Acceleration: return "Acceleration";
    }
    return "Unknown";
}

// "(x.xx, y.yy, z.zz)" with the culture's decimal separator.
std::string VectorText(const glm::vec3& v) {
    auto f = [](float x) {
        // The format writes a dot whatever the locale, so swapping that one character is enough:
        // 1.5 gives "1.50", or "1,50" where the separator is a comma.
        std::string s = fmt::format("{:.2f}", x);
        const char sep = engine::Culture::Current().DecimalSeparator();
        for (char& c : s)
            if (c == '.') c = sep;
        return s;
    };
    return "(" + f(v.x) + ", " + f(v.y) + ", " + f(v.z) + ")";
}

}  // namespace

// A cast across to the component side of the same object. A null owner, or one that is not a
// component, leaves Owner empty.
void DamageInfo::Init(IDamageable* owner) { Owner = dynamic_cast<engine::Component*>(owner); }

IDamageable* DamageInfo::OwnerDamageable() const { return dynamic_cast<IDamageable*>(Owner.Get()); }

std::string DamageInfo::ToString() const {
    const auto& c = engine::Culture::Current();
    return "Damage: " + c.FormatFloat(Damage) + "\nForce: " + c.FormatFloat(Force) + "\nForceMode: " + ModeName(ForceMode) +
           "\nPoint: " + VectorText(Point) + "\nDirection: " + VectorText(Direction);
}

// The first match in component order wins; further damageable components on the same object are
// not reached.
IDamageable* FindDamageable(engine::Object& object) {
    for (const auto& c : object.Components())
        if (auto* d = dynamic_cast<IDamageable*>(c.get())) return d;
    return nullptr;
}

}  // namespace game::combat
