#pragma once
// A CPU-side image for the renderer: sprites loaded from PNG files and the
// glyph atlas. Rows are stored top row first, so v = 0 is the image's top.
// Each texture has an id unique in the process and a version that every
// change bumps; renderers copy a texture to the GPU when they first see it
// and again only when its version moves, so an unchanged texture costs no
// upload however often it is drawn.
#include <cstdint>
#include <vector>

namespace kb {

enum class TextureFormat { Rgba8, Alpha8 };

class Texture {
public:
    /// A texture of zeros; sizes below 1 become 1.
    Texture(TextureFormat format, int width, int height);
    /// Takes `pixels` when it holds exactly width × height pixels of the format, else zeros.
    Texture(TextureFormat format, int width, int height, std::vector<uint8_t> pixels);

    uint64_t Id() const { return id_; }
    uint64_t Version() const { return version_; }
    TextureFormat Format() const { return format_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    int BytesPerPixel() const { return format_ == TextureFormat::Rgba8 ? 4 : 1; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }

    /// Copies a block of `w` × `h` pixels (rows `srcPitch` bytes apart) to
    /// (x, y); the part outside the texture is dropped.
    void Write(int x, int y, int w, int h, const uint8_t* src, int srcPitch);
    /// Grows or shrinks the texture, keeping the pixels at the top left.
    void Resize(int width, int height);

private:
    static uint64_t NextId();

    uint64_t id_;
    uint64_t version_ = 1;
    TextureFormat format_;
    int width_;
    int height_;
    std::vector<uint8_t> pixels_;
};

} // namespace kb
