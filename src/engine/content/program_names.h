#pragma once
// Names the program itself defines for content to use, such as its sounds
// (made in code, with no file to look for), registered at start with the
// behaviour types so the loader can check a name as it checks a material's.
#include <string>
#include <vector>

namespace kb {

class ProgramNames {
public:
    static ProgramNames& Get();

    void SetSounds(std::vector<std::string> names);
    /// Sorted; empty when no program registered any (then none is checked).
    const std::vector<std::string>& Sounds() const { return sounds_; }

private:
    std::vector<std::string> sounds_;
};

} // namespace kb
