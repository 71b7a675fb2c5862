#pragma once
// Run state that a module keeps for each scene (the live components of a
// type, the environment the game writes, a behaviour's published
// instance), made on first use and destroyed with the scene. Keeping it
// here instead of in statics is what lets two scenes run in one process
// without seeing each other.
#include <cstddef>
#include <memory>
#include <vector>

namespace kb {

class SceneParts {
public:
    /// The part of type T, made (value-initialised) on first use.
    template <class T> T& Get() {
        const size_t i = IndexOf<T>();
        if (i >= parts_.size()) parts_.resize(i + 1);
        std::shared_ptr<void>& part = parts_[i];
        if (!part) part = std::make_shared<T>();
        return *static_cast<T*>(part.get());
    }

private:
    static size_t NextIndex();
    // One index per part type for the whole program, handed out on first use.
    template <class T> static size_t IndexOf() {
        static const size_t index = NextIndex();
        return index;
    }

    std::vector<std::shared_ptr<void>> parts_;
};

} // namespace kb
