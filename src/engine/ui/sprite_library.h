#pragma once
// Sprites by file name, each PNG read once and shared by every image that
// shows it. A file that cannot be read gets one error line and is not
// tried again.
#include "engine/renderer/texture.h"

#include <memory>
#include <string>
#include <unordered_map>

namespace kb {

class SpriteLibrary {
public:
    /// Relative paths are taken from `root` (the content folder; empty: the working folder).
    explicit SpriteLibrary(std::string root = {}) : root_(std::move(root)) {}

    /// The sprite's texture, or none when the file cannot be read.
    std::shared_ptr<const Texture> Get(const std::string& path);
    /// Whether the file was read already (or tried and found unreadable).
    bool Has(const std::string& path) const { return sprites_.count(path) != 0; }

private:
    std::string root_;
    std::unordered_map<std::string, std::shared_ptr<const Texture>> sprites_;
};

} // namespace kb
