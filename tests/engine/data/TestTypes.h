/*
 * Gives the data tests a set of content types and an in-memory loader to read them with. Types
 * state their fields and callable methods in a static Describe, and Types() registers them under
 * the names that content writes in "$type". A test adds JSON texts to a Content, whose first
 * Load() builds the loader over those texts and that registry. The registry is shared by the whole
 * process, while files and loader belong to one Content. Several components leave traces, such as
 * a journal or a value seen in a hook, for tests to check afterwards.
 */
#pragma once
// Small component and record types that exercise every field kind, registered in a registry of
// the tests' own.
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/data/Assets.h"
#include "engine/data/BoundEvent.h"
#include "engine/data/Fields.h"
#include "engine/data/MemoryFileSource.h"
#include "engine/data/TypeRegistry.h"

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace datatest {

using namespace engine;
using namespace engine::data;

enum class Tier { Common, Rare, Legendary };
// The enumerators are listed a second time here, so a new tier has to be added in both places if
// content is to name it.
FOOTFALL_ENUM_NAMES(Tier, Common, Rare, Legendary)

class Entity;

struct DamageInfo {
    float Damage = 1.0f;
    float Force = 0.0f;
    math::Vector3 Direction{0.0f};
    Ref<Entity> Owner;

    static void Describe(Fields<DamageInfo>& f) {
        // The third argument is the default used when a file leaves Force out, and it differs from
        // the initializer: a record read without Force has 2.5, while a plain DamageInfo has 0.
        f("Damage", &DamageInfo::Damage)("Force", &DamageInfo::Force, 2.5f)("Direction", &DamageInfo::Direction)("Owner", &DamageInfo::Owner);
    }
};

struct FootData {
    std::string ID;
    Tier tier = Tier::Common;
    DamageInfo damageInfo;
    float Distance = 2.0f;
    AssetRef<FootData> upgrade;

    static void Describe(Fields<FootData>& f) {
        f("ID", &FootData::ID)("tier", &FootData::tier)("damageInfo", &FootData::damageInfo)("Distance", &FootData::Distance)(
            "upgrade", &FootData::upgrade);
    }
};

class Entity : public Component {
public:
    float maxHeath = 3.0f;
    float health = 0.0f;
    // Within this class the name hides the engine's Transform type.
    Ref<Object> Transform;
    std::vector<DamageInfo> damageInfoHistory;
    // Stays at -1 until OnCreate has run, which tells "not created" apart from "created with
    // health 0".
    float healthSeenOnCreate = -1.0f;

    void OnCreate() override { healthSeenOnCreate = health; }
    // Runs before the file's values are applied, so this is a fallback: a "Transform" entry in the
    // content replaces it.
    void OnReset() { Transform = GetObject().GetRef(); }

    static void Describe(Fields<Entity>& f) {
        f("maxHeath", &Entity::maxHeath, 5.0f)("health", &Entity::health)("Transform", &Entity::Transform)(
            "damageInfoHistory", &Entity::damageInfoHistory);
    }
};

// A subclass that adds fields to its base's declaration.
class Player : public Entity {
public:
    float speed = 1.0f;
    static void Describe(Fields<Player>& f) { f.Base<Entity>()("speed", &Player::speed); }
};

class Everything : public Component {
public:
    bool flag = false;
    std::int32_t count = 0;
    std::int64_t big = 0;
    float ratio = 0.0f;
    std::string label;
    Tier tier = Tier::Common;
    math::Vector2 size{0.0f};
    math::Vector3 offset{0.0f};
    math::Quaternion turn{1.0f, 0.0f, 0.0f, 0.0f};
    math::Color tint;
    LayerMask layerMask;
    AnimationCurve curve;
    DamageInfo damageInfo;
    std::vector<Ref<Object>> points;
    std::map<std::string, float> weights;
    Ref<Object> head;
    Ref<Entity> entity;
    AssetRef<FootData> foot;
    TemplateRef spawn;

    static void Describe(Fields<Everything>& f) {
        f("flag", &Everything::flag)("count", &Everything::count)("big", &Everything::big)("ratio", &Everything::ratio)(
            "label", &Everything::label)("tier", &Everything::tier)("size", &Everything::size)("offset", &Everything::offset)(
            "turn", &Everything::turn)("tint", &Everything::tint)("layerMask", &Everything::layerMask)("curve", &Everything::curve)(
            "damageInfo", &Everything::damageInfo)("points", &Everything::points)("weights", &Everything::weights)(
            "head", &Everything::head)("entity", &Everything::entity)("foot", &Everything::foot)("spawn", &Everything::spawn);
    }
};

// Records every content call it receives.
class Receiver : public Component {
public:
    // Not owned, and not listed in Describe, so content cannot set it. A test points it at its own
    // list; while it is null, calls leave no trace.
    std::vector<std::string>* journal = nullptr;
    std::string tag = "r";

    void Note(const std::string& s) {
        if (journal) journal->push_back(tag + ":" + s);
    }
    void Ping() { Note("Ping"); }
    void TakeInt(int v) { Note("int " + std::to_string(v)); }
    // std::to_string prints six decimals, so 0.5 is recorded as "float 0.500000".
    void TakeFloat(float v) { Note("float " + std::to_string(v)); }
    void TakeText(const std::string& v) { Note("text " + v); }
    void TakeFlag(bool v) { Note(std::string("flag ") + (v ? "true" : "false")); }
    void TakeObject(Object* o) { Note("object " + (o ? o->Name() : std::string("none"))); }

    static void Describe(Fields<Receiver>& f) {
        f("tag", &Receiver::tag);
        f.Method("Ping", &Receiver::Ping)
            .Method("TakeInt", &Receiver::TakeInt)
            .Method("TakeFloat", &Receiver::TakeFloat)
            .Method("TakeText", &Receiver::TakeText)
            .Method("TakeFlag", &Receiver::TakeFlag)
            .Method("TakeObject", &Receiver::TakeObject);
    }
};

// A second type that shares one method name with Receiver.
class Echo : public Component {
public:
    std::vector<std::string>* journal = nullptr;
    void Ping() {
        // The fixed prefix shows which type a Ping reached, since a Receiver writes its tag there,
        // "r:Ping" by default.
        if (journal) journal->push_back("echo:Ping");
    }
    static void Describe(Fields<Echo>& f) { f.Method("Ping", &Echo::Ping); }
};

class Button : public Component {
public:
    BoundEvent<> onClick;
    BoundEvent<float> onValueChanged;
    static void Describe(Fields<Button>& f) { f("onClick", &Button::onClick)("onValueChanged", &Button::onValueChanged); }
};

// Fails once, in the hook content names ("OnStart", "OnUpdate") or when its method is called;
// counts the frames it saw.
class Faulty : public Component {
public:
    std::string failIn;
    int updates = 0;
    void Fail(const char* hook) {
        if (failIn != hook) return;
        // Cleared before the throw, so the next call of the same hook passes and a test can see
        // whether the component goes on running.
        failIn.clear();
        throw std::runtime_error(std::string("deliberate failure in ") + hook);
    }
    void OnStart() override { Fail("OnStart"); }
    void OnUpdate() override {
        // Counted before the possible failure, so the frame that throws is included.
        ++updates;
        Fail("OnUpdate");
    }
    void Explode() { throw std::runtime_error("deliberate failure in Explode"); }
    static void Describe(Fields<Faulty>& f) {
        f("failIn", &Faulty::failIn);
        f.Method("Explode", &Faulty::Explode);
    }
};

// A component without declared fields (a marker).
class Marker : public Component {};

inline TypeRegistry& Types() {
    // Built once on first use and not deleted, so the registry stays valid for anything destroyed
    // late at program exit.
    static TypeRegistry* r = [] {
        auto* t = new TypeRegistry;
        t->Register<Entity>("Entity");
        t->Register<Player>("Player");
        t->Register<Everything>("Everything");
        t->Register<Receiver>("Receiver");
        t->Register<Echo>("Echo");
        t->Register<Button>("Button");
        t->Register<Marker>("Marker");
        t->Register<Faulty>("Faulty");
        t->RegisterRecord<FootData>("FootData");
        return t;
    }();
    return *r;
}

// Content in memory, with the loader over it.
struct Content {
    std::shared_ptr<MemoryFileSource> files = std::make_shared<MemoryFileSource>();
    std::shared_ptr<Assets> assets;

    Content& Add(const std::string& path, std::string text) {
        files->Set(path, std::move(text));
        return *this;
    }
    Assets& Load() {
        // The loader is made once and then kept, so repeated calls share whatever it has loaded.
        // It holds the same file source as this struct, not a copy of the texts.
        if (!assets) assets = std::make_shared<Assets>(files, Types());
        return *assets;
    }
};

}  // namespace datatest
