/*
 * Resolves a sprite path against the content root, decodes the PNG into an RGBA8 texture and
 * caches the result.
 */
#include "engine/ui/sprite_library.h"

#include "engine/renderer/png_file.h"

#include <filesystem>

namespace kb {

std::shared_ptr<const Texture> SpriteLibrary::Get(const std::string& path) {
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
    std::filesystem::path file(path);
    if (file.is_relative() && !root_.empty()) file = std::filesystem::path(root_) / file;
    std::shared_ptr<const Texture> texture;
    if (std::optional<PngImage> image = ReadPngFile(file.string()))
        texture = std::make_shared<Texture>(TextureFormat::Rgba8, image->width, image->height, std::move(image->rgba));
    // The key is the path as given, before the root is added; a failed read stores null.
    sprites_.emplace(path, texture);
    return texture;
}

} // namespace kb
