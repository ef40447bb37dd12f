/*
 * Gives each C++ type that content can hold a set of static functions that read it from JSON, dump
 * it and, for types made of parts, find one part. TypeImpl puts these behind the virtual TypeDesc
 * interface, and TypeOf supplies one descriptor per type, so callers can work with void pointers.
 * Lists, maps and records recurse into the codecs of what they hold. References to objects stay
 * null while reading: a fixup is recorded, and Set later stores the target at the address it is
 * given. Supporting another type means specialising Codec for it.
 */
#pragma once
// The value types a declared field may have, and how each is authored:
//   bool                          true / false
//   std::int32_t, std::int64_t    integers (std::uint32_t: 0 and up, bit sets)
//   float                         numbers
//   std::string                   strings
//   enums with FOOTFALL_ENUM_NAMES  the enumerator's name, "Rare"
//   math::Vector2 / Vector3       [x, y] / [x, y, z]
//   math::Quaternion              Euler degrees [x, y, z]
//   math::Color                   [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA"
//   math::Vector4                 as a colour (the UI keeps its colours in Vector4)
//   LayerMask                     list of layer names, ["Default", "Water"]
//   AnimationCurve                list of keys (see AnimationCurve.h)
//   records with Describe         an object of their fields
//   std::vector<X>                an array;  std::map<std::string, X>  an object
//   Ref<Object>, Ref<Component type>  a reference inside the template or scene (see ReadContext)
//   AssetRef<R>                   the content path of a record file, "feet/boot.json"
//   TemplateRef                   the content path of a template, "templates/bullet.json"
//   BoundEvent<...>               a list of listeners (see BoundEvent.h)
// null stands for "none" with references; for other types it is an error.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/data/AnimationCurve.h"
#include "engine/data/DumpWriter.h"
#include "engine/data/EnumNames.h"
#include "engine/data/FieldSet.h"
#include "engine/data/JsonNode.h"
#include "engine/data/LayerMask.h"
#include "engine/data/ReadContext.h"
#include "engine/data/TypeDesc.h"
#include "engine/math/Types.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace engine::data {

// A declaration is enough here, because DescribedRecord only needs a reference to Fields<T>.
template <class T>
class Fields;
class Template;

// The record is const because ownership is shared: a field holding it must not change it under
// another holder.
template <class R>
using AssetRef = std::shared_ptr<const R>;
using TemplateRef = std::shared_ptr<const Template>;

// The readers and writers of the plain types (Codec.cpp).
namespace codec {
bool ReadBool(const JsonNode& n, ReadContext& ctx);
std::int64_t ReadInteger(const JsonNode& n, ReadContext& ctx, std::int64_t min, std::int64_t max);
float ReadFloat(const JsonNode& n, ReadContext& ctx);
const std::string& ReadString(const JsonNode& n, ReadContext& ctx);
// out points at the first of count consecutive floats. The vector codecs pass &v.x, which relies
// on their components lying next to each other in order.
void ReadFloats(const JsonNode& n, ReadContext& ctx, float* out, int count, const char* what);
math::Quaternion ReadRotation(const JsonNode& n, ReadContext& ctx);
math::Color ReadColor(const JsonNode& n, ReadContext& ctx);
LayerMask ReadLayerMask(const JsonNode& n, ReadContext& ctx);
AnimationCurve ReadCurve(const JsonNode& n, ReadContext& ctx);
void DumpRotation(const math::Quaternion& q, DumpWriter& out);
void DumpLayerMask(const LayerMask& m, DumpWriter& out);
void DumpCurve(const AnimationCurve& c, DumpWriter& out);
void DumpObjectRef(const Object* o, DumpWriter& out);
const std::string& TemplatePath(const Template& t);
// Being noreturn lets a caller end with this call without giving its output a value.
[[noreturn]] void FailEnum(const JsonNode& n, ReadContext& ctx, const std::vector<std::string>& names);
}  // namespace codec

// Components are shut out even if they have a Describe, so a field cannot hold one by value; it
// refers to one through Ref<T>.
template <class T>
concept DescribedRecord = !std::is_base_of_v<Component, T> && requires(Fields<T>& f) { T::Describe(f); };

// Holds for enums for which a DescribeEnum overload can be found. The argument's value is
// irrelevant, it only selects the overload.
template <class T>
concept NamedEnum = std::is_enum_v<T> && requires(T v) { DescribeEnum(v); };

template <class T>
struct Codec;  // no definition: the type is not one content can hold

template <>
struct Codec<bool> {
    static std::string Name() { return "bool"; }
    static void Read(const JsonNode& n, bool& v, ReadContext& ctx) { v = codec::ReadBool(n, ctx); }
    static void Dump(const bool& v, DumpWriter& out) { out.Bool(v); }
};

// The range is checked at 64 bits before the cast, so 3000000000 is reported as out of range
// instead of turning into a negative number.
template <>
struct Codec<std::int32_t> {
    static std::string Name() { return "int"; }
    static void Read(const JsonNode& n, std::int32_t& v, ReadContext& ctx) {
        v = static_cast<std::int32_t>(codec::ReadInteger(n, ctx, INT32_MIN, INT32_MAX));
    }
    static void Dump(const std::int32_t& v, DumpWriter& out) { out.Int(v); }
};

template <>
struct Codec<std::int64_t> {
    static std::string Name() { return "long"; }
    static void Read(const JsonNode& n, std::int64_t& v, ReadContext& ctx) { v = codec::ReadInteger(n, ctx, INT64_MIN, INT64_MAX); }
    static void Dump(const std::int64_t& v, DumpWriter& out) { out.Int(v); }
};

// UINT32_MAX fits in the signed 64-bit bounds, so the full range up to 4294967295 is accepted, and
// -1 fails rather than becoming all bits set.
template <>
struct Codec<std::uint32_t> {
    static std::string Name() { return "unsigned int"; }
    static void Read(const JsonNode& n, std::uint32_t& v, ReadContext& ctx) {
        v = static_cast<std::uint32_t>(codec::ReadInteger(n, ctx, 0, UINT32_MAX));
    }
    static void Dump(const std::uint32_t& v, DumpWriter& out) { out.Int(v); }
};

template <>
struct Codec<float> {
    static std::string Name() { return "float"; }
    static void Read(const JsonNode& n, float& v, ReadContext& ctx) { v = codec::ReadFloat(n, ctx); }
    static void Dump(const float& v, DumpWriter& out) { out.Float(v); }
};

template <>
struct Codec<std::string> {
    static std::string Name() { return "string"; }
    static void Read(const JsonNode& n, std::string& v, ReadContext& ctx) { v = codec::ReadString(n, ctx); }
    static void Dump(const std::string& v, DumpWriter& out) { out.String(v); }
};

// Reads by name only. A number is refused even if it equals an enumerator's value.
template <NamedEnum E>
struct Codec<E> {
    static std::string Name() { return "enumeration"; }
    static void Read(const JsonNode& n, E& v, ReadContext& ctx) {
        const auto& names = DescribeEnum(E{});
        if (n.IsString())
            if (const E* e = names.Find(n.String())) {
                v = *e;
                return;
            }
        // Reached both for an unknown name and for a node that is not a string, so either mistake
        // gets the list of valid names.
        std::vector<std::string> all;
        for (const auto& [name, value] : names.Entries()) all.push_back(name);
        codec::FailEnum(n, ctx, all);
    }
    static void Dump(const E& v, DumpWriter& out) {
        // A value without a name, such as a combination of flags, is dumped as its number instead
        // of being lost.
        if (const std::string* name = DescribeEnum(E{}).NameOf(v))
            out.String(*name);
        else
            out.Int(static_cast<std::int64_t>(v));
    }
};

template <>
struct Codec<math::Vector2> {
    static std::string Name() { return "Vector2"; }
    static void Read(const JsonNode& n, math::Vector2& v, ReadContext& ctx) {
        codec::ReadFloats(n, ctx, &v.x, 2, "an array of 2 numbers");
    }
    static void Dump(const math::Vector2& v, DumpWriter& out) {
        out.BeginArray();
        out.Float(v.x);
        out.Float(v.y);
        out.EndArray();
    }
};

template <>
struct Codec<math::Vector3> {
    static std::string Name() { return "Vector3"; }
    static void Read(const JsonNode& n, math::Vector3& v, ReadContext& ctx) {
        codec::ReadFloats(n, ctx, &v.x, 3, "an array of 3 numbers");
    }
    static void Dump(const math::Vector3& v, DumpWriter& out) {
        out.BeginArray();
        out.Float(v.x);
        out.Float(v.y);
        out.Float(v.z);
        out.EndArray();
    }
};

template <>
struct Codec<math::Quaternion> {
    static std::string Name() { return "rotation"; }
    static void Read(const JsonNode& n, math::Quaternion& v, ReadContext& ctx) { v = codec::ReadRotation(n, ctx); }
    static void Dump(const math::Quaternion& v, DumpWriter& out) { codec::DumpRotation(v, out); }
};

template <>
struct Codec<math::Color> {
    static std::string Name() { return "colour"; }
    static void Read(const JsonNode& n, math::Color& v, ReadContext& ctx) { v = codec::ReadColor(n, ctx); }
    static void Dump(const math::Color& v, DumpWriter& out) {
        out.BeginArray();
        out.Float(v.r);
        out.Float(v.g);
        out.Float(v.b);
        out.Float(v.a);
        out.EndArray();
    }
};

// Reads through ReadColor, so hex strings and the three-number form work here as well: [1, 0, 0]
// gives (1, 0, 0, 1), with alpha in w.
template <>
struct Codec<math::Vector4> {
    static std::string Name() { return "colour"; }
    static void Read(const JsonNode& n, math::Vector4& v, ReadContext& ctx) {
        const math::Color c = codec::ReadColor(n, ctx);
        v = math::Vector4(c.r, c.g, c.b, c.a);
    }
    static void Dump(const math::Vector4& v, DumpWriter& out) {
        out.BeginArray();
        out.Float(v.x);
        out.Float(v.y);
        out.Float(v.z);
        out.Float(v.w);
        out.EndArray();
    }
};

template <>
struct Codec<LayerMask> {
    static std::string Name() { return "layer mask"; }
    static void Read(const JsonNode& n, LayerMask& v, ReadContext& ctx) { v = codec::ReadLayerMask(n, ctx); }
    static void Dump(const LayerMask& v, DumpWriter& out) { codec::DumpLayerMask(v, out); }
};

template <>
struct Codec<AnimationCurve> {
    static std::string Name() { return "curve"; }
    static void Read(const JsonNode& n, AnimationCurve& v, ReadContext& ctx) { v = codec::ReadCurve(n, ctx); }
    static void Dump(const AnimationCurve& v, DumpWriter& out) { codec::DumpCurve(v, out); }
};

// FieldSet::Of is defined in Fields.h, which every declared record includes.
template <DescribedRecord R>
struct Codec<R> {
    static std::string Name() { return TypeDisplayName(typeid(R)); }
    // The record's own descriptor goes along with the untyped pointer, so that ReadObject knows
    // which type the fields belong to.
    static void Read(const JsonNode& n, R& v, ReadContext& ctx) { FieldSet::Of<R>().ReadObject(n, &v, ctx, &TypeOf<R>(), Name()); }
    static void Dump(const R& v, DumpWriter& out) { FieldSet::Of<R>().Dump(&v, out); }
    // The step's index counts fields in the order of FieldSet's list, not in the order the author
    // wrote them. An index past the end gives null.
    static void* Child(R& v, const PathStep& step) {
        const auto& fields = FieldSet::Of<R>().Fields();
        return step.index < fields.size() ? fields[step.index].address(&v) : nullptr;
    }
};

template <class X>
struct Codec<std::vector<X>> {
    static std::string Name() { return "list of " + Codec<X>::Name(); }
    // Built whole and swapped in, so elements need not be movable (records with an identity).
    static void Read(const JsonNode& n, std::vector<X>& v, ReadContext& ctx) {
        ctx.Expect(n, JsonNode::Kind::Array, "an array");
        // All elements are default-constructed at their final count, so the vector never grows and
        // has no need to move them.
        std::vector<X> fresh(n.Size());
        for (std::size_t i = 0; i < n.Size(); ++i) {
            // Records the position for as long as the element is being read, so what the context
            // notes meanwhile is placed under element i of this list.
            StepScope step(ctx, &TypeOf<std::vector<X>>(), i);
            Codec<X>::Read(n[i], fresh[i], ctx);
        }
        // Swapping exchanges the buffers without touching the elements. As it comes last, a
        // failure in an element leaves v as it was.
        v.swap(fresh);
    }
    // Needed because std::vector claims to be copy-assignable even when its elements are not, so
    // TypeImpl::Copy would otherwise choose an assignment that does not compile.
    static void Copy(std::vector<X>& dst, const std::vector<X>& src) {
        if constexpr (std::is_copy_assignable_v<X>) {
            dst = src;
        } else {
            std::vector<X> fresh(src.size());
            // Goes through the element's descriptor, which picks the way of copying that suits X,
            // down to field by field for a record with an identity.
            for (std::size_t i = 0; i < src.size(); ++i) TypeOf<X>().Copy(&fresh[i], &src[i]);
            dst.swap(fresh);
        }
    }
    static void Dump(const std::vector<X>& v, DumpWriter& out) {
        out.BeginArray();
        for (const X& x : v) Codec<X>::Dump(x, out);
        out.EndArray();
    }
    // The address is valid only until the list is resized or replaced.
    static void* Child(std::vector<X>& v, const PathStep& step) { return step.index < v.size() ? &v[step.index] : nullptr; }
};

// There is no Copy here, so TypeImpl assigns the whole map, and X must therefore be copyable.
template <class X>
struct Codec<std::map<std::string, X>> {
    static std::string Name() { return "map of " + Codec<X>::Name(); }
    static void Read(const JsonNode& n, std::map<std::string, X>& v, ReadContext& ctx) {
        ctx.Expect(n, JsonNode::Kind::Object, "an object");
        // Earlier entries are dropped rather than merged. Unlike the list, the map is filled in
        // place, so a failure part way leaves it with the entries read so far.
        v.clear();
        for (std::size_t i = 0; i < n.Size(); ++i) {
            // The step carries the key besides the index, because std::map sorts its entries: for
            // {"b": 1, "a": 2} index 0 is "b" in the content, yet "a" comes first in the map.
            StepScope step(ctx, &TypeOf<std::map<std::string, X>>(), i, n.KeyAt(i));
            Codec<X>::Read(n[i], v[n.KeyAt(i)], ctx);
        }
    }
    static void Dump(const std::map<std::string, X>& v, DumpWriter& out) {
        out.BeginObject();
        for (const auto& [k, x] : v) {
            out.Key(k);
            Codec<X>::Dump(x, out);
        }
        out.EndObject();
    }
    // Looks up by key and ignores the index. It uses find, not [], so a missing key yields null
    // and does not create an entry.
    static void* Child(std::map<std::string, X>& v, const PathStep& step) {
        auto it = v.find(step.key);
        return it == v.end() ? nullptr : &it->second;
    }
};

template <>
struct Codec<Ref<Object>> {
    static std::string Name() { return "object reference"; }
    static void Read(const JsonNode& n, Ref<Object>& v, ReadContext& ctx) {
        // Cleared first, so an authored null removes a default and the reference is empty until
        // its fixup runs.
        v = nullptr;
        if (n.IsNull()) return;
        const ReadContext::Target t = ctx.ResolveReference(n, false, nullptr, {});
        // Only the target's position is recorded, with -1 for "no component". The address of v is
        // not passed: Set receives the destination when it is called.
        ctx.AddFixup(&Set, t.object, -1);
    }
    static void Dump(const Ref<Object>& v, DumpWriter& out) { codec::DumpObjectRef(v.Get(), out); }
    // Must match the signature of the Ref<T> version, since both are handed to AddFixup; the
    // component is of no use here. The address given must really be that of a Ref<Object>.
    static void Set(void* at, Object* o, Component*) { *static_cast<Ref<Object>*>(at) = Ref<Object>(o); }
};

template <class T>
    requires std::is_base_of_v<Component, T>
struct Codec<Ref<T>> {
    static std::string Name() { return "reference to " + TypeDisplayName(typeid(T)); }
    static void Read(const JsonNode& n, Ref<T>& v, ReadContext& ctx) {
        v = nullptr;
        if (n.IsNull()) return;
        // Test lets the resolver judge components by type without knowing T, and the display name
        // is there to describe what was wanted.
        const ReadContext::Target t = ctx.ResolveReference(n, true, &Test, TypeDisplayName(typeid(T), &ctx.Types()));
        ctx.AddFixup(&Set, t.object, t.component);
    }
    // Shows the name of the object that owns the component, not which component it is. A reference
    // that yields nothing is dumped as null.
    static void Dump(const Ref<T>& v, DumpWriter& out) {
        T* c = v.Get();
        codec::DumpObjectRef(c ? &c->GetObject() : nullptr, out);
    }
    // Uses dynamic_cast, so a component derived from T satisfies a reference to T.
    static bool Test(const Component* c) { return dynamic_cast<const T*>(c) != nullptr; }
    // The cast turns the general pointer into T's, adjusting the address if the base classes
    // require it, and leaves the reference empty if the component is not a T.
    static void Set(void* at, Object*, Component* c) { *static_cast<Ref<T>*>(at) = Ref<T>(dynamic_cast<T*>(c)); }
};

template <DescribedRecord R>
struct Codec<AssetRef<R>> {
    static std::string Name() { return "asset " + TypeDisplayName(typeid(R)); }
    static void Read(const JsonNode& n, AssetRef<R>& v, ReadContext& ctx) {
        // The cast is unchecked. It is correct only because LoadRecord is asked for exactly
        // typeid(R), so the two must stay in step. Ownership stays shared with the pointer
        // returned.
        v = std::static_pointer_cast<const R>(ctx.LoadRecord(n, typeid(R)));
    }
    // Writes out the fields of the record itself, not the path it was authored with.
    static void Dump(const AssetRef<R>& v, DumpWriter& out) {
        if (v)
            FieldSet::Of<R>().Dump(v.get(), out);
        else
            out.Null();
    }
};

template <>
struct Codec<TemplateRef> {
    static std::string Name() { return "template"; }
    static void Read(const JsonNode& n, TemplateRef& v, ReadContext& ctx) { v = ctx.LoadTemplate(n); }
    // Gives the path and not the contents, in contrast to an AssetRef. TemplatePath is used
    // because Template is an incomplete type here.
    static void Dump(const TemplateRef& v, DumpWriter& out) {
        if (v)
            out.String(codec::TemplatePath(*v));
        else
            out.Null();
    }
};

// The descriptor of T, made from Codec<T>.
template <class T>
class TypeImpl final : public TypeDesc {
public:
    std::string Name() const override { return Codec<T>::Name(); }
    // The shared_ptr<void> still remembers how to destroy a T, so its holder needs no knowledge of
    // the type.
    std::shared_ptr<void> Make() const override { return std::make_shared<T>(); }
    // The order of the cases matters. A codec's own Copy comes first, so that a BoundEvent hands
    // over its authored listeners only; plain assignment would be possible there but would take
    // the run-time ones too. Assignment is next, and copying field by field is left for records
    // that forbid it. Both pointers must refer to a T.
    void Copy(void* dst, const void* src) const override {
        if constexpr (requires(T & d, const T& s) { Codec<T>::Copy(d, s); })
            Codec<T>::Copy(*static_cast<T*>(dst), *static_cast<const T*>(src));
        else if constexpr (std::is_copy_assignable_v<T>)
            *static_cast<T*>(dst) = *static_cast<const T*>(src);
        else
            FieldSet::Of<T>().CopyFields(dst, src);  // a described record with an identity
    }
    void Read(const JsonNode& node, void* dst, ReadContext& ctx) const override {
        Codec<T>::Read(node, *static_cast<T*>(dst), ctx);
    }
    void Dump(const void* src, DumpWriter& out) const override { Codec<T>::Dump(*static_cast<const T*>(src), out); }
    // Codecs of types with parts define Child and are asked directly; for the others the base
    // class decides. The test is made at compile time, so a codec opts in just by having a
    // function of that form.
    void* Child(void* self, const PathStep& step) const override {
        if constexpr (requires(T & v, const PathStep& s) { Codec<T>::Child(v, s); })
            return Codec<T>::Child(*static_cast<T*>(self), step);
        else
            return TypeDesc::Child(self, step);
    }
};

template <class T>
const TypeDesc& TypeOf() {
    // Built on first use and kept until the program ends, so callers may hold on to its address.
    // The object has no data and its construction asks for no other descriptor, so types that
    // contain each other cause no cycle.
    static const TypeImpl<T> instance;
    return instance;
}

}  // namespace engine::data
