/*
 * Builds live objects in a World from a parsed blueprint. Instantiate works in two passes: it
 * first creates the objects with their components, then fills in the component fields through
 * Apply. The split matters because a value may refer to any object of the blueprint, including a
 * later one, so the table of created objects has to be complete before such a reference can be
 * set.
 */
#include "engine/data/Blueprint.h"

#include "engine/data/ComponentType.h"
#include "engine/data/FieldSet.h"
#include "engine/data/TypeDesc.h"

namespace engine::data {
namespace {

// Copies the prepared value into the component's field, then walks each fixup's steps inside that
// new copy, so references are set there and not in the shared value. A null from Child means the
// slot does not exist, and that fixup is skipped. With a negative component index the setter gets
// the object and a null component.
void Apply(const FieldValue& v, void* self, const std::vector<Object*>& made) {
    void* at = v.field->address(self);
    v.field->type->Copy(at, v.value.get());
    for (const Fixup& f : v.fixups) {
        void* p = at;
        for (const PathStep& s : f.steps) {
            p = s.container->Child(p, s);
            if (!p) break;
        }
        if (!p) continue;
        Object* o = made[static_cast<std::size_t>(f.object)];
        Component* c = f.component >= 0 ? o->Components()[static_cast<std::size_t>(f.component)].get() : nullptr;
        f.set(p, o, c);
    }
}

}  // namespace

void Blueprint::Instantiate(World& world, const Placement& placement, std::vector<Object*>* roots) const {
    std::vector<Object*> made(objects.size(), nullptr);
    World::HookBatch batch(world);
    try {
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const ObjectSpec& spec = objects[i];
            const bool root = spec.parent < 0;
            // Parents stand before their children in objects, so made already holds the parent at
            // this point.
            Transform* parent = root ? placement.parent : &made[static_cast<std::size_t>(spec.parent)]->GetTransform();
            Object* o = world.CreateObject(root && !placement.rootSuffix.empty() ? spec.name + std::string(placement.rootSuffix) : spec.name,
                                           parent);
            made[i] = o;
            if (roots && root) roots->push_back(o);
            if (spec.tag != o->Tag()) o->SetTag(spec.tag);
            if (spec.layer != 0) o->SetLayer(spec.layer);
            Transform& t = o->GetTransform();
            t.SetLocalScale(spec.scale);
            if (root && placement.hasPose)
                t.SetPositionAndRotation(placement.position, placement.rotation);
            else if (root && placement.parent && placement.worldSpace)
                t.SetPositionAndRotation(spec.position, spec.rotation);
            else
                t.SetLocalPose(spec.position, spec.rotation);
            if (!spec.active) o->SetActive(false);
            for (const ComponentSpec& cs : spec.components) {
                std::unique_ptr<Component> c = cs.type->Create();
                if (!cs.enabled) c->SetEnabled(false);
                o->AddComponent(std::move(c), cs.type->Hooks());
            }
        }
        for (std::size_t i = 0; i < objects.size(); ++i) {
            const ObjectSpec& spec = objects[i];
            for (std::size_t k = 0; k < spec.components.size(); ++k) {
                const ComponentSpec& cs = spec.components[k];
                void* self = cs.type->Self(made[i]->Components()[k].get());
                const FieldSet& fields = cs.type->Fields();
                fields.ApplyDefaults(self);
                fields.Reset(self);
                for (const FieldValue& v : cs.values) Apply(v, self, made);
            }
        }
    } catch (...) {
        // The batch was opened outside the try, so it is still open during this rollback. Entries
        // not reached yet are null in made.
        for (std::size_t i = 0; i < objects.size(); ++i)
            if (made[i] && objects[i].parent < 0) world.DestroyImmediate(made[i]);
        if (roots) roots->clear();
        throw;
    }
}

}  // namespace engine::data
