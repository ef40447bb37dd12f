#pragma once
// Errors in authored content. Every problem names the file (as the content folder shows it, e.g.
// "content/templates/enemy_gunner.json"), the JSON pointer of the offending value and, where the
// parser knows them, its line and column:
//   content/templates/enemy_gunner.json: /children/2/components/0/viewAngle: expected a number (line 14, column 22)
// A ContentError carries every problem found in one load; what() lists them one per line.
#include <stdexcept>
#include <string>
#include <vector>

namespace engine::data {

struct Problem {
    std::string file;
    std::string pointer;  // JSON pointer; empty for problems of the whole file
    std::string message;
    int line = 0;  // 1-based; 0 when unknown
    int column = 0;

    std::string ToString() const;
};

class ContentError : public std::runtime_error {
public:
    explicit ContentError(Problem problem);
    explicit ContentError(std::vector<Problem> problems);

    const std::vector<Problem>& Problems() const { return _problems; }

private:
    static std::string Join(const std::vector<Problem>& problems);
    std::vector<Problem> _problems;
};

}  // namespace engine::data
