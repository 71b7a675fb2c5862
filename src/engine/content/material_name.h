#pragma once
// A field value naming a material. The renderer resolves it when it draws;
// the loader only checks that it is a name.
#include <string>

namespace kb {

struct MaterialName {
    std::string name;

    bool Empty() const { return name.empty(); }
    friend bool operator==(const MaterialName&, const MaterialName&) = default;
};

} // namespace kb
