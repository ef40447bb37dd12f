#pragma once
// A sound description that cannot be used. what() reads "<file>: <JSON pointer>: <problem>"
// (the pointer is left out when the problem is the whole file, e.g. unreadable or not JSON).
#include <stdexcept>
#include <string>

namespace engine::audio {

class AudioDescriptionError : public std::runtime_error {
public:
    AudioDescriptionError(std::string file, std::string pointer, std::string problem)
        : std::runtime_error(file + ": " + (pointer.empty() ? "" : pointer + ": ") + problem),
          _file(std::move(file)), _pointer(std::move(pointer)), _problem(std::move(problem)) {}

    const std::string& File() const { return _file; }
    const std::string& Pointer() const { return _pointer; }
    const std::string& Problem() const { return _problem; }

private:
    std::string _file, _pointer, _problem;
};

}  // namespace engine::audio
