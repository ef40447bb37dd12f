/*
 * Formats located content problems and packs one or many of them into a single exception whose
 * what() text has one problem per line.
 */
#include "engine/data/ContentError.h"

namespace engine::data {

std::string Problem::ToString() const {
    std::string s = file;
    if (!pointer.empty()) s += ": " + pointer;
    s += (s.empty() ? "" : ": ") + message;
    if (line > 0) s += " (line " + std::to_string(line) + ", column " + std::to_string(column) + ")";
    return s;
}

ContentError::ContentError(Problem problem) : ContentError(std::vector<Problem>{std::move(problem)}) {}

// The base is initialised before _problems, so Join reads the vector before the move empties it.
ContentError::ContentError(std::vector<Problem> problems)
    : std::runtime_error(Join(problems)), _problems(std::move(problems)) {}

std::string ContentError::Join(const std::vector<Problem>& problems) {
    std::string s;
    for (const Problem& p : problems) {
        if (!s.empty()) s += '\n';
        s += p.ToString();
    }
    return s;
}

}  // namespace engine::data
