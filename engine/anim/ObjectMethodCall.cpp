#include "engine/anim/ObjectMethodCall.h"

#include "engine/core/HookFailures.h"
#include "engine/data/ComponentType.h"

namespace engine::anim {

int CallObjectMethod(const data::TypeRegistry& types, Object& object, std::string_view method, const data::Argument& constant) {
    static const data::Argument none;
    const data::ArgKind given = data::KindOf(constant);
    int called = 0;
    // A called method may add or remove components: index the list afresh each time.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        if (c->Handle().index == 0) continue;  // destroyed by an earlier call
        const data::ComponentType* type = types.TypeOf(*c);
        if (!type) continue;
        const data::MethodInfo* m = type->Fields().FindMethod(method);
        if (!m) continue;
        // Each call is guarded: a failing one is logged and the next component still gets its call.
        if (m->arg == data::ArgKind::None) {
            HookFailures::Guard(c, method, [&] { m->invoke(type->Self(c), none); });
        } else if (m->arg == given) {
            HookFailures::Guard(c, method, [&] { m->invoke(type->Self(c), constant); });
        } else if (m->arg == data::ArgKind::Float && given == data::ArgKind::Int) {
            const data::Argument widened(std::in_place_type<float>, static_cast<float>(std::get<int>(constant)));
            HookFailures::Guard(c, method, [&] { m->invoke(type->Self(c), widened); });
        } else {
            continue;
        }
        ++called;
    }
    return called;
}

}  // namespace engine::anim
