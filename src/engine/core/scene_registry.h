#pragma once
// Scenes by name. A scene is built into an emptied scene by its builder
// (the content loader registers one per scene file; tests register code).
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace kb {

class Scene;

class SceneRegistry {
public:
    /// Returns false when the scene could not be built (its errors logged).
    using Builder = std::function<bool(Scene&)>;

    void Add(std::string name, Builder builder) { builders_[std::move(name)] = std::move(builder); }
    bool Has(std::string_view name) const { return builders_.find(name) != builders_.end(); }
    const Builder* Find(std::string_view name) const {
        auto it = builders_.find(name);
        return it == builders_.end() ? nullptr : &it->second;
    }

private:
    std::map<std::string, Builder, std::less<>> builders_;
};

} // namespace kb
