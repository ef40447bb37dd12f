/*
 * Turns the exception being handled into a record, a log line and an optional observer call.
 * ReportCurrent takes the message from the exception and the type name and path from the target,
 * then counts, logs and notifies in that order. The counter and observer are process-wide.
 */
#include "engine/core/HookFailures.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <typeinfo>

namespace engine {
namespace {

HookFailures::Observer g_observer = nullptr;
std::uint64_t g_count = 0;

std::string Demangle(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

std::string MessageOf(const std::exception_ptr& failure) {
    try {
        // An exception_ptr can't be inspected directly, so it is rethrown and sorted by the catch
        // clauses.
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

}  // namespace

std::string HookFailures::PathOf(const Object& object) {
    std::string path = object.Name();
    // Prepends each ancestor in turn: "Leaf", "Child/Leaf", "Root/Child/Leaf".
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent()) path = t->GetObject().Name() + "/" + path;
    return path;
}

void HookFailures::ReportCurrent(const Handled* target, std::string_view hook) noexcept {
    try {
        Record r;
        r.hook = hook;
        r.message = MessageOf(std::current_exception());
        // A null target fails both casts and leaves the type empty, logged as "?".
        if (const auto* c = dynamic_cast<const Component*>(target)) {
            r.componentType = Demangle(typeid(*c));
            if (c->HasObject()) r.objectPath = PathOf(c->GetObject());
        } else if (const auto* o = dynamic_cast<const Object*>(target)) {
            r.componentType = "Object";
            r.objectPath = PathOf(*o);
        } else if (target) {
            r.componentType = Demangle(typeid(*target));
        }
        // Counted first, so an observer calling Count already sees this failure included.
        ++g_count;
        Log().error("'{}' {}.{} failed: {}", r.objectPath, r.componentType.empty() ? "?" : r.componentType, r.hook, r.message);
        if (g_observer) g_observer(r);
    } catch (...) {
        // Reporting must not fail the engine's loop; a failing observer is the test's own concern.
    }
}

void HookFailures::SetObserver(Observer observer) { g_observer = observer; }

std::uint64_t HookFailures::Count() { return g_count; }

}  // namespace engine
