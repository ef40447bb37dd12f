#pragma once
// Declaring the fields of a component or record, once: the declaration serves loading, defaults,
// the authoring reset and the debug dump.
//
//   class EnemyDetector : public engine::Component {
//   public:
//       float viewAngle = 90.0f;
//       engine::data::LayerMask layerMask;
//       engine::Ref<engine::Object> head;
//       void ToAggressive();
//       void OnReset() { head = GetObject().GetRef(); }   // authoring reset, optional
//
//       static void Describe(engine::data::Fields<EnemyDetector>& f) {
//           f("viewAngle", &EnemyDetector::viewAngle, 90.0f)   // with a declared default
//            ("layerMask", &EnemyDetector::layerMask)          // default: the constructor's value
//            ("head", &EnemyDetector::head);
//           f.Method("ToAggressive", &EnemyDetector::ToAggressive);
//       }
//   };
//
// A derived type pulls its base's declaration in with f.Base<Base>(). Records (plain structs
// such as DamageInfo or FootData) declare themselves the same way. A member function named
// OnReset() is found by itself; f.Reset(fn) names another one.
#include "engine/data/Codec.h"
#include "engine/data/FieldSet.h"

#include <stdexcept>
#include <string_view>
#include <type_traits>

namespace engine::data {

template <class T>
class Fields {
public:
    explicit Fields(FieldSet& set) : _set(set) {}

    template <class M, class C>
        requires(!std::is_function_v<M>)
    Fields& operator()(std::string_view name, M C::*member) {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>, "the member must belong to the type or a base");
        M T::*m = member;
        _set.Add(FieldInfo{std::string(name), &TypeOf<M>(), [m](void* self) -> void* { return &(static_cast<T*>(self)->*m); }, nullptr});
        return *this;
    }

    template <class M, class C, class D>
        requires(!std::is_function_v<M>)
    Fields& operator()(std::string_view name, M C::*member, D&& defaultValue) {
        operator()(name, member);
        _set._fields.back().defaultValue = std::make_shared<const M>(M(std::forward<D>(defaultValue)));
        return *this;
    }

    // A field every authored instance must set to something other than null (the references a
    // component cannot work without). Checked where a template or scene declares the component.
    template <class M, class C>
        requires(!std::is_function_v<M>)
    Fields& Required(std::string_view name, M C::*member) {
        operator()(name, member);
        _set._fields.back().required = true;
        return *this;
    }

    // A content-callable method with no argument or one int, float, std::string, bool, Object*
    // or Ref<Object> argument; its result, if any, is dropped.
    template <class C, class R, class... A>
    Fields& Method(std::string_view name, R (C::*fn)(A...)) {
        static_assert(sizeof...(A) <= 1, "content methods take at most one argument");
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        MethodInfo info;
        info.name = std::string(name);
        if constexpr (sizeof...(A) == 1) {
            info.arg = ArgKindOf<A...>();
            info.invoke = [fn](void* self, const Argument& a) { (static_cast<T*>(self)->*fn)(ArgValue<A...>(a)); };
        } else {
            info.invoke = [fn](void* self, const Argument&) { (static_cast<T*>(self)->*fn)(); };
        }
        _set.AddMethod(std::move(info));
        return *this;
    }
    template <class C, class R, class... A>
    Fields& Method(std::string_view name, R (C::*fn)(A...) const) {
        static_assert(sizeof...(A) <= 1, "content methods take at most one argument");
        MethodInfo info;
        info.name = std::string(name);
        if constexpr (sizeof...(A) == 1) {
            info.arg = ArgKindOf<A...>();
            info.invoke = [fn](void* self, const Argument& a) { (static_cast<const T*>(self)->*fn)(ArgValue<A...>(a)); };
        } else {
            info.invoke = [fn](void* self, const Argument&) { (static_cast<const T*>(self)->*fn)(); };
        }
        _set.AddMethod(std::move(info));
        return *this;
    }

    // Every field and method the base declares, then this type's own.
    template <class B>
    Fields& Base() {
        static_assert(std::is_base_of_v<B, T> && !std::is_same_v<B, T>);
        const FieldSet& base = FieldSet::Of<B>();
        for (const FieldInfo& f : base.Fields()) {
            FieldInfo copy = f;
            copy.address = [inner = f.address](void* self) -> void* { return inner(static_cast<B*>(static_cast<T*>(self))); };
            _set.Add(std::move(copy));
        }
        for (const MethodInfo& m : base.Methods()) {
            MethodInfo copy = m;
            copy.invoke = [inner = m.invoke](void* self, const Argument& a) { inner(static_cast<B*>(static_cast<T*>(self)), a); };
            _set.AddMethod(std::move(copy));
        }
        return *this;
    }

    // The authoring reset: runs after the declared defaults and before the file's values.
    Fields& Reset(void (*fn)(T&)) {
        _set._reset = [fn](void* self) { fn(*static_cast<T*>(self)); };
        return *this;
    }

private:
    FieldSet& _set;
};

template <class T>
const FieldSet& FieldSet::Of() {
    static const FieldSet set = [] {
        FieldSet s;
        engine::data::Fields<T> f(s);
        if constexpr (requires(engine::data::Fields<T>& g) { T::Describe(g); }) T::Describe(f);
        if constexpr (requires(T& t) { t.OnReset(); })
            if (!s._reset) s._reset = [](void* self) { static_cast<T*>(self)->OnReset(); };
        return s;
    }();
    return set;
}

// The declared fields of a component or record as JSON text, for debugging.
template <class T>
std::string DumpFields(const T& value) {
    DumpWriter out;
    FieldSet::Of<T>().Dump(&value, out);
    return out.Text();
}

}  // namespace engine::data
