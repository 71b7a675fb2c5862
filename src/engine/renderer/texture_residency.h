#pragma once
// Which textures a renderer has copied, and at which version. A renderer
// asks before drawing with a texture whether its copy is stale; entries
// whose texture has gone are handed back once a frame to be freed, so the
// renderer never owns the images themselves.
#include "engine/renderer/texture.h"

#include <memory>
#include <unordered_map>

namespace kb {

template <class Slot> class TextureResidency {
public:
    struct Entry {
        std::weak_ptr<const Texture> texture;
        uint64_t version = 0;   ///< 0: never copied
        Slot slot{};
    };

    /// The entry of `texture`; `stale` is set when the copy is missing or
    /// older than the texture, and the entry is then marked current.
    Entry& Use(const std::shared_ptr<const Texture>& texture, bool& stale) {
        Entry& e = entries_[texture->Id()];
        if (e.version == 0) e.texture = texture;
        stale = e.version != texture->Version();
        e.version = texture->Version();
        return e;
    }

    /// Calls `release(slot)` for every texture that no longer exists and forgets it.
    template <class F> void Sweep(F release) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.texture.expired()) {
                release(it->second.slot);
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
    }

    template <class F> void ReleaseAll(F release) {
        for (auto& [id, e] : entries_) release(e.slot);
        entries_.clear();
    }

private:
    std::unordered_map<uint64_t, Entry> entries_;
};

} // namespace kb
