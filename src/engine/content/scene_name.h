#pragma once
// A field value naming a scene (a file in content/scenes, by its stem). The
// loader checks that the scene exists; loading it is the game's business.
#include <string>

namespace kb {

struct SceneName {
    std::string name;

    bool Empty() const { return name.empty(); }
    friend bool operator==(const SceneName&, const SceneName&) = default;
};

} // namespace kb
