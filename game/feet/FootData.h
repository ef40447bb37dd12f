#pragma once
// One collectable foot: its hit, reach, tier and leg model, authored as a record file
// (feet/<id>.json). Whether the player owns it lives in the store under ID + "_IsOpened",
// never in the record, so the shared read-only record serves every reader.
#include "engine/core/Notification.h"
#include "engine/data/Fields.h"
#include "engine/data/Template.h"
#include "game/combat/DamageInfo.h"
#include "game/feet/FootTierType.h"

#include <string>
#include <vector>

namespace game::feet {

class FootData {
public:
    std::string ID;
    combat::DamageInfo DamageInfo;  // owner stays empty: a kick belongs to nobody
    float Distance = 2.0f;
    FootTierType Type = FootTierType::Common;
    bool IsStartOpened = false;
    engine::data::TemplateRef Template;  // the leg model: first-person leg and shop icon

    // Reads the store at every call; the default comes from IsStartOpened.
    bool IsOpened() const;
    // Writes 1 or 0, then raises OnChanged.
    void SetIsOpened(bool opened) const;
    engine::Notification<>& OnChanged() const { return _onChanged; }

    FootData() = default;
    // A copy is a new record with no subscribers.
    FootData(const FootData& o)
        : ID(o.ID), DamageInfo(o.DamageInfo), Distance(o.Distance), Type(o.Type), IsStartOpened(o.IsStartOpened),
          Template(o.Template) {}
    FootData& operator=(const FootData& o) {
        ID = o.ID;
        DamageInfo = o.DamageInfo;
        Distance = o.Distance;
        Type = o.Type;
        IsStartOpened = o.IsStartOpened;
        Template = o.Template;
        return *this;
    }

    static void Describe(engine::data::Fields<FootData>& f) {
        f("ID", &FootData::ID)("DamageInfo", &FootData::DamageInfo)("Distance", &FootData::Distance, 2.0f)(
            "Type", &FootData::Type)("IsStartOpened", &FootData::IsStartOpened)("Template", &FootData::Template);
    }

private:
    mutable engine::Notification<> _onChanged;
};

// Feet are shared records: one per file, the same one wherever it is named.
using FootRef = engine::data::AssetRef<FootData>;

}  // namespace game::feet

namespace engine::data {

// An authored list of feet is a catalogue, and a catalogue without a foot has no first foot to
// start with: refused where it is written.
template <>
struct Codec<std::vector<game::feet::FootRef>> {
    using List = std::vector<game::feet::FootRef>;
    static std::string Name() { return "list of " + Codec<game::feet::FootRef>::Name(); }
    static void Read(const JsonNode& n, List& v, ReadContext& ctx) {
        ctx.Expect(n, JsonNode::Kind::Array, "an array of foot records");
        if (n.Size() == 0) ctx.Fail(n, "a foot catalogue needs at least one foot (its first is the start foot)");
        v.assign(n.Size(), nullptr);
        for (std::size_t i = 0; i < n.Size(); ++i) {
            StepScope step(ctx, &TypeOf<List>(), i);
            Codec<game::feet::FootRef>::Read(n[i], v[i], ctx);
            CheckFoot(n[i], v, i, ctx);
        }
    }
    // Ownership and the current foot are stored by ID, and the kick binds the model's skinned
    // renderer: a foot without either cannot be played.
    static void CheckFoot(const JsonNode& at, const List& v, std::size_t i, ReadContext& ctx) {
        const game::feet::FootData& foot = *v[i];
        if (foot.ID.empty()) ctx.Fail(at, "a foot needs an ID");
        for (std::size_t k = 0; k < i; ++k)
            if (v[k]->ID == foot.ID) ctx.Fail(at, "foot ID '" + foot.ID + "' appears twice in the catalogue");
        if (!foot.Template) ctx.Fail(at, "foot '" + foot.ID + "' has no Template (its leg model)");
        for (const ObjectSpec& o : foot.Template->GetBlueprint().objects)
            for (const ComponentSpec& c : o.components)
                if (c.type->Name() == "SkinnedMeshRenderer") return;
        ctx.Fail(at, "foot '" + foot.ID + "': its Template has no SkinnedMeshRenderer for the leg rig to bind");
    }
    static void Dump(const List& v, DumpWriter& out) {
        out.BeginArray();
        for (const auto& x : v) Codec<game::feet::FootRef>::Dump(x, out);
        out.EndArray();
    }
    static void* Child(List& v, const PathStep& step) { return step.index < v.size() ? &v[step.index] : nullptr; }
};

}  // namespace engine::data
