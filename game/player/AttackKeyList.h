#pragma once
// The attack states of a gun's animation controller, one picked at random per attack. Authored as
// a list of state names; an empty list is refused at load, since such a gun could never play an
// attack.
#include "engine/data/Codec.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace game::player {

struct AttackKeyList : std::vector<std::string> {
    using std::vector<std::string>::vector;
};

}  // namespace game::player

namespace engine::data {

template <>
struct Codec<game::player::AttackKeyList> {
    static std::string Name() { return "list of attack state names"; }
    static void Read(const JsonNode& n, game::player::AttackKeyList& v, ReadContext& ctx) {
        Codec<std::vector<std::string>>::Read(n, v, ctx);
        if (v.empty()) ctx.Fail(n, "a gun needs at least one attack state");
    }
    static void Dump(const game::player::AttackKeyList& v, DumpWriter& out) { Codec<std::vector<std::string>>::Dump(v, out); }
};

}  // namespace engine::data
