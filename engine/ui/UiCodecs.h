#pragma once
// How content spells the UI's own value types:
//   const Sprite*   the sprite's name in the generated atlas, "rounded_rect"; null for none
//                   (plain white). An unknown name is an error at load.
//   UiEvent<...>    a list of authored listeners, as a BoundEvent (see engine/data/BoundEvent.h):
//                   "onClick": [{"target": "Panel", "method": "SetActive", "arg": false}]
// The listeners live in a BoundEvent that never gets run-time listeners of its own; the
// UiEvent's authored hook raises it, so they run before the UiEvent's run-time listeners.
#include "engine/data/BoundEvent.h"
#include "engine/data/Codec.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/UiEvent.h"

#include <memory>
#include <string>

namespace engine::ui {

template <class... Args>
struct AuthoredBinding {
    std::shared_ptr<data::BoundEvent<Args...>> listeners;
    void operator()(Args... args) const { listeners->Invoke(args...); }
};

// The sprite a name stands for; fails through ctx for an unknown one (ContentTypes.cpp).
const Sprite* ReadSpriteName(const data::JsonNode& n, data::ReadContext& ctx);

}  // namespace engine::ui

namespace engine::data {

template <>
struct Codec<const ui::Sprite*> {
    static std::string Name() { return "sprite"; }
    static void Read(const JsonNode& n, const ui::Sprite*& v, ReadContext& ctx) { v = ui::ReadSpriteName(n, ctx); }
    static void Dump(const ui::Sprite* const& v, DumpWriter& out) {
        if (v)
            out.String(v->name);
        else
            out.Null();
    }
};

template <class... Args>
struct Codec<ui::UiEvent<Args...>> {
    using Event = ui::UiEvent<Args...>;
    using Listeners = BoundEvent<Args...>;
    using Binding = ui::AuthoredBinding<Args...>;

    static std::string Name() { return "event"; }
    static Listeners* Of(const Event& e) {
        const Binding* b = e.AuthoredListeners().template target<Binding>();
        return b ? b->listeners.get() : nullptr;
    }
    static void Bind(Event& e, std::shared_ptr<Listeners> l) {
        if (l->Authored().empty())
            e.SetAuthoredListeners({});
        else
            e.SetAuthoredListeners(Binding{std::move(l)});
    }
    static void Read(const JsonNode& n, Event& v, ReadContext& ctx) {
        auto l = std::make_shared<Listeners>();
        BoundEventBase::ReadListeners(n, *l, Listeners::kArg, ctx, &TypeOf<Event>());
        Bind(v, std::move(l));
    }
    // Every copy gets listeners of its own, so that its references can point into its own objects.
    static void Copy(Event& dst, const Event& src) {
        auto l = std::make_shared<Listeners>();
        if (const Listeners* from = Of(src)) l->SetAuthored(from->Authored());
        Bind(dst, std::move(l));
    }
    static void Dump(const Event& v, DumpWriter& out) {
        if (const Listeners* l = Of(v)) {
            BoundEventBase::DumpListeners(*l, out);
        } else {
            out.BeginArray();
            out.EndArray();
        }
    }
    static void* Child(Event& v, const PathStep& step) {
        Listeners* l = Of(v);
        return l ? BoundEventBase::ChildOf(*l, step) : nullptr;
    }
};

}  // namespace engine::data
