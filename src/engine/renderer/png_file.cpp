#include "engine/renderer/png_file.h"

#include "engine/core/log.h"
#include "engine/util/output_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Private copies of the reader and writer: static functions, so no other
// library's copy of stb can clash with them at link time. Their own
// warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#define STBI_ONLY_PNG
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace kb {

namespace {
// A short write sets the stream's error flag, which is checked once at the end.
void WriteToFile(void* context, void* data, int size) {
    std::fwrite(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(context));
}
} // namespace

bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp) {
    if (width < 1 || height < 1 || rgbaBottomUp.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("screenshot {}: {}x{} does not match {} bytes of pixels", path, width, height, rgbaBottomUp.size());
        return false;
    }
    OutputFile output;
    std::string error;
    if (!output.Open(path, &error)) {
        Log::Error("screenshot {}: cannot write the file: {}", path, error);
        return false;
    }
    const int stride = width * 4;
    // Start at the top row and walk down with a negative stride.
    const uint8_t* top = rgbaBottomUp.data() + static_cast<std::size_t>(height - 1) * stride;
    if (stbi_write_png_to_func(WriteToFile, output.Stream(), width, height, 4, top, -stride) == 0) {
        Log::Error("screenshot {}: the PNG could not be encoded", path);
        return false; // the output abandons its temporary file: the target is as it was
    }
    if (!output.Commit(&error)) {
        Log::Error("screenshot {}: writing the PNG failed ({}); the file is as it was", path, error);
        return false;
    }
    return true;
}

std::optional<std::string> PngFault(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return std::string("cannot open the file: ") + std::strerror(errno);
    int w = 0, h = 0, channels = 0;
    std::optional<std::string> fault;
    if (!stbi_info_from_file(file, &w, &h, &channels)) {
        fault = std::string("not a readable PNG image (") + stbi_failure_reason() + ")";
    } else if (w > kMaxPngSide || h > kMaxPngSide) {
        fault = fmt::format("the image is {}x{} pixels; at most {} a side", w, h, kMaxPngSide);
    } else if (stbi_uc* data = stbi_load_from_file(file, &w, &h, &channels, 4)) {
        stbi_image_free(data);
    } else {
        fault = std::string("not a readable PNG image (") + stbi_failure_reason() + ")";
    }
    std::fclose(file);
    return fault;
}

// stb's decoded RGBA pixels as an image, freeing them.
static PngImage TakeImage(stbi_uc* data, int w, int h) {
    PngImage image;
    image.width = w;
    image.height = h;
    image.rgba.assign(data, data + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(data);
    return image;
}

std::optional<PngImage> ReadPngFile(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        Log::Error("image {}: cannot open the file: {}", path, std::strerror(errno));
        return std::nullopt;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_file(file, &w, &h, &channels, 4);
    std::fclose(file);
    if (!data) {
        Log::Error("image {}: not a readable PNG image ({})", path, stbi_failure_reason());
        return std::nullopt;
    }
    return TakeImage(data, w, h);
}

std::optional<PngImage> DecodePng(std::span<const uint8_t> bytes) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!data) return std::nullopt;
    return TakeImage(data, w, h);
}

} // namespace kb
