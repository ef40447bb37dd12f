#pragma once
// A screen made in code: its object with a "Content" child, the view of type V on it, `setup`
// run on the view before its creation hook (the object is activated last).
#include "engine/core/World.h"

#include <functional>

namespace screentest {

template <class V>
V* MakeScreen(engine::World& w, const char* name, bool openStart = false, const std::function<void(V&)>& setup = {}) {
    engine::Object* root = w.CreateObject(name);
    root->SetActive(false);
    w.CreateObject("Content", &root->GetTransform());
    V* v = root->template AddComponent<V>();
    v->OnReset();  // the first child becomes the content
    v->IsOpenStart = openStart;
    if (setup) setup(*v);
    root->SetActive(true);
    return v;
}

}  // namespace screentest
