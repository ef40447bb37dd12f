/*
 * Reads, dumps and calls the listeners an event was given in content. ReadListeners resolves each
 * method once and stores it, but leaves the target and any object argument as fixups, since the
 * live objects do not exist yet. When a blueprint is instantiated, steps such as "target" and
 * "arg" lead through ChildOf to the slot, and SetTarget or SetObjectArgument fills it.
 * InvokeAuthored then works from the stored method and references without looking up names again.
 */
#include "engine/data/BoundEvent.h"

#include "engine/core/HookFailures.h"
#include "engine/data/ComponentType.h"
#include "engine/data/FieldSet.h"

#include <climits>

namespace engine::data {
namespace {

// Listeners keep a pointer to this MethodInfo, so it is a static that outlives them. std::get
// throws if the argument does not hold a bool; ReadListeners checks the argument kind when the
// listener is bound.
const MethodInfo& ObjectSetActive() {
    static const MethodInfo m{"SetActive", ArgKind::Bool,
                              [](void* self, const Argument& a) { static_cast<Object*>(self)->SetActive(std::get<bool>(a)); }};
    return m;
}

const MethodInfo* ObjectMethod(std::string_view name) {
    if (name == "SetActive") return &ObjectSetActive();
    return nullptr;
}

// Here at is the whole AuthoredListener, which is what ChildOf returns for "target". The component
// is null when the listener addresses the object itself.
void SetTarget(void* at, Object* o, Component* c) {
    auto* l = static_cast<AuthoredListener*>(at);
    l->object = Ref<Object>(o);
    l->component = Ref<Component>(c);
}

void SetObjectArgument(void* at, Object* o, Component*) {
    *static_cast<Argument*>(at) = Argument(std::in_place_type<Ref<Object>>, Ref<Object>(o));
}

}  // namespace

void BoundEventBase::ReadListeners(const JsonNode& n, BoundEventBase& event, ArgKind eventArg, ReadContext& ctx, const TypeDesc* self) {
    ctx.Expect(n, JsonNode::Kind::Array, "a list of listeners");
    event._authored.clear();
    // Sized once before the loop, so the reference to a listener stays valid while it is filled
    // and its position equals the index used in the fixup path. The first bad listener throws and
    // ends the read of the whole list.
    event._authored.resize(n.Size());
    for (std::size_t i = 0; i < n.Size(); ++i) {
        const JsonNode& l = n[i];
        ctx.Expect(l, JsonNode::Kind::Object, "a listener {\"target\", \"method\", \"arg\"}");
        const JsonNode* target = nullptr;
        const JsonNode* method = nullptr;
        const JsonNode* arg = nullptr;
        for (std::size_t m = 0; m < l.Size(); ++m) {
            const std::string& key = l.KeyAt(m);
            if (key == "target")
                target = &l[m];
            else if (key == "method")
                method = &l[m];
            else if (key == "arg")
                arg = &l[m];
            else
                ctx.Fail(l[m], "unknown key '" + key + "' of a listener");
        }
        if (!target) ctx.Fail(l, "a listener needs \"target\"");
        if (!method) ctx.Fail(l, "a listener needs \"method\"");
        ctx.Expect(*method, JsonNode::Kind::String, "a method name");
        const std::string& name = method->String();

        AuthoredListener& out = event._authored[i];
        ReadContext::Target t;
        {
            StepScope step(ctx, self, i, "target");
            // The method is searched in three ways. A target with "component" looks only in that
            // component type. Otherwise the object's own methods come first, and then a component
            // that has the method. A plain "SetActive" thus goes to the object even if one of its
            // components has a method of that name.
            const bool namesComponent = target->IsObject() && target->Find("component");
            t = ctx.ResolveReference(*target, namesComponent, nullptr, "component");
            if (namesComponent) {
                out.method = t.type->Fields().FindMethod(name);
                if (!out.method) ctx.Fail(*method, "unknown method '" + name + "' of " + t.type->Name());
            } else if (const MethodInfo* om = ObjectMethod(name)) {
                out.method = om;
            } else {
                // t is replaced by the search below, so the path is saved for the message.
                const std::string shown = t.path;
                t = ctx.FindComponentWithMethod(t.object, name);
                if (!t.type) ctx.Fail(*method, "unknown method '" + name + "': no component of '" + shown + "' has it");
                out.method = t.type->Fields().FindMethod(name);
            }
            // InvokeAuthored uses this to tell the two cases apart: a set type means the call goes
            // to the component, null means the object.
            out.type = t.type;
            ctx.AddFixup(&SetTarget, t.object, t.component);
        }

        const ArgKind want = out.method->arg;
        if (arg) {
            if (want == ArgKind::None) ctx.Fail(*arg, "method '" + name + "' takes no argument");
            const std::string expected = std::string("expected ") + ArgKindName(want) + " argument";
            out.hasConstant = true;
            switch (want) {
                case ArgKind::Int:
                    // The range is checked before the cast, so 2147483648 is reported instead of
                    // being narrowed to another number.
                    if (!arg->IsInteger() || arg->Integer() < INT_MIN || arg->Integer() > INT_MAX) ctx.Fail(*arg, expected);
                    out.constant = Argument(std::in_place_type<int>, static_cast<int>(arg->Integer()));
                    break;
                case ArgKind::Float:
                    if (!arg->IsNumber()) ctx.Fail(*arg, expected);
                    out.constant = Argument(std::in_place_type<float>, codec::ReadFloat(*arg, ctx));
                    break;
                case ArgKind::String:
                    if (!arg->IsString()) ctx.Fail(*arg, expected);
                    out.constant = Argument(std::in_place_type<std::string>, arg->String());
                    break;
                case ArgKind::Bool:
                    if (!arg->IsBool()) ctx.Fail(*arg, expected);
                    out.constant = Argument(std::in_place_type<bool>, arg->Bool());
                    break;
                case ArgKind::Object: {
                    if (!arg->IsString() && !arg->IsObject()) ctx.Fail(*arg, expected);
                    StepScope step(ctx, self, i, "arg");
                    const ReadContext::Target o = ctx.ResolveReference(*arg, false, nullptr, {});
                    // Holds an empty reference for now, so the argument already has the right
                    // kind; the fixup puts the object in at instantiation.
                    out.constant = Argument(std::in_place_type<Ref<Object>>);
                    ctx.AddFixup(&SetObjectArgument, o.object, -1);
                    break;
                }
                case ArgKind::None: break;
            }
        } else if (want != ArgKind::None && want != eventArg) {
            ctx.Fail(*method, "method '" + name + "' needs " + ArgKindName(want) + " argument");
        }
    }
}

void BoundEventBase::DumpListeners(const BoundEventBase& event, DumpWriter& out) {
    out.BeginArray();
    for (const AuthoredListener& l : event._authored) {
        out.BeginObject();
        out.Key("target");
        // The object is written even when the listener calls a component, so the component type
        // does not appear in the dump.
        codec::DumpObjectRef(l.object.Get(), out);
        out.Key("method");
        out.String(l.method ? l.method->name : std::string());
        if (l.hasConstant) {
            out.Key("arg");
            std::visit(
                [&](const auto& v) {
                    using V = std::decay_t<decltype(v)>;
                    if constexpr (std::is_same_v<V, std::monostate>) out.Null();
                    else if constexpr (std::is_same_v<V, int>) out.Int(v);
                    else if constexpr (std::is_same_v<V, float>) out.Float(v);
                    else if constexpr (std::is_same_v<V, std::string>) out.String(v);
                    else if constexpr (std::is_same_v<V, bool>) out.Bool(v);
                    else codec::DumpObjectRef(v.Get(), out);
                },
                l.constant);
        }
        out.EndObject();
    }
    out.EndArray();
}

// A null result makes the blueprint skip the fixup. The "arg" slot is the Argument itself, as
// SetObjectArgument expects.
void* BoundEventBase::ChildOf(BoundEventBase& event, const PathStep& step) {
    if (step.index >= event._authored.size()) return nullptr;
    AuthoredListener& l = event._authored[step.index];
    if (step.key == "target") return &l;
    if (step.key == "arg") return &l.constant;
    return nullptr;
}

void BoundEventBase::InvokeAuthored(const Argument& eventArg) const {
    static const Argument none;
    for (std::size_t i = 0; i < _authored.size(); ++i) {
        const AuthoredListener& l = _authored[i];
        if (!l.method) continue;
        // A constant wins over the event's argument. If the event passes 5, a listener with the
        // constant 2 gets 2, one without gets 5, and a method that takes nothing gets the empty
        // argument.
        const Argument& a = l.hasConstant ? l.constant : (l.method->arg == ArgKind::None ? none : eventArg);
        if (l.type) {
            Component* c = l.component.Get();
            // A listener whose target is gone is passed over, and the ones after it still run.
            if (!c) continue;
            HookFailures::Guard(c, l.method->name, [&] { l.method->invoke(l.type->Self(c), a); });
        } else {
            Object* o = l.object.Get();
            if (!o) continue;
            HookFailures::Guard(o, l.method->name, [&] { l.method->invoke(o, a); });
        }
    }
}

}  // namespace engine::data
