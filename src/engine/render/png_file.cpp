#include "engine/render/png_file.h"

#include "engine/core/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

// Private copy of the writer: static functions, so no other library's copy
// of stb can clash with it at link time. Its own warnings are not ours.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace kb {

namespace {
// A short write sets the stream's error flag, which is checked once at the end.
void WriteToFile(void* context, void* data, int size) {
    std::fwrite(data, 1, static_cast<std::size_t>(size), static_cast<std::FILE*>(context));
}
} // namespace

bool WritePngFile(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp) {
    // The sizes are tested first, so a negative one never reaches the cast. Widening width makes
    // the whole product size_t: 2x3 pixels need 24 bytes.
    if (width < 1 || height < 1 || rgbaBottomUp.size() != static_cast<std::size_t>(width) * height * 4) {
        Log::Error("screenshot {}: {}x{} does not match {} bytes of pixels", path, width, height, rgbaBottomUp.size());
        return false;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        Log::Error("screenshot {}: cannot write the file: {}", path, std::strerror(errno));
        return false;
    }
    // Bytes per row. For a 2x3 image it is 8, so the rows are read from byte 16, then 8, then 0.
    const int stride = width * 4;
    // Start at the top row and walk down with a negative stride.
    const uint8_t* top = rgbaBottomUp.data() + static_cast<std::size_t>(height - 1) * stride;
    // The callback returns nothing, so this result covers the encoding only; failed writes show up
    // in the stream's error flag.
    bool encoded = stbi_write_png_to_func(WriteToFile, file, width, height, 4, top, -stride) != 0;
    bool written = std::ferror(file) == 0;
    // Closing flushes what is still buffered, so it can fail after every earlier write succeeded.
    // The error flag has to be read before it, as the stream is gone afterwards.
    bool closed = std::fclose(file) == 0;
    if (!encoded || !written || !closed) {
        // The hint is added only when encoding worked, which leaves the stream as the cause.
        Log::Error("screenshot {}: writing the PNG failed{}", path, encoded ? " (disk full?)" : "");
        // Removes the partial output so that no truncated PNG stays behind under this name.
        std::remove(path.c_str());
        return false;
    }
    return true;
}

} // namespace kb
