/*
 * Escapes a key in one pass, so inserted tildes are not escaped again: "a/b~" becomes "a~1b~0".
 */
#include "engine/data/JsonPointer.h"

namespace engine::data {

std::string PointerToken(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

}  // namespace engine::data
