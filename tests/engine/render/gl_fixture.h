#pragma once
// A GL 3.3 context and a GlRenderer drawing into its offscreen screen image.
// The context is an offscreen one (no display needed), or else a hidden
// window's. Without either the test is skipped with their own reasons
// (failed on CI), never passed.
#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/app/offscreen_gl_context.h"
#include "engine/renderer/gl_renderer.h"
#include "engine/renderer/material.h"
#include "gl_required.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace kb {

class GlFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 270;
    static constexpr int kHeight = 480;

    void SetUp() override {
        std::string reason;
        {
            ScopedLogSink sink([&](LogLevel, std::string_view text) { reason += std::string(text); });
            offscreen_ = OffscreenGlContext::Create();
            if (!offscreen_)
                window_ = Window::Open(WindowOptions{.title = "kickback-test", .width = kWidth, .height = kHeight,
                                                     .resizable = false, .vsync = false, .hidden = true, .targetFrameRate = 0});
        }
        if (!offscreen_ && !window_) KB_NO_GL("no GL context: " << reason);
        renderer_ = GlRenderer::Create(GlRendererOptions{.width = kWidth, .height = kHeight});
        ASSERT_NE(renderer_, nullptr) << "a GL context exists but the renderer could not be made";
    }

    /// RGB of a pixel of the last frame, origin bottom left.
    glm::ivec3 Pixel(const std::vector<uint8_t>& image, int x, int y) const {
        std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(renderer_->Width()) + static_cast<std::size_t>(x)) * 4;
        return {image[i], image[i + 1], image[i + 2]};
    }
    glm::ivec3 Pixel(int x, int y) const { return Pixel(renderer_->ReadPixels(), x, y); }

    /// The centre of the red in `image`, weighted by the red channel, in
    /// pixels from the bottom left; none when nothing red is drawn.
    std::optional<Vec2> RedCentroid(const std::vector<uint8_t>& image) const {
        double sx = 0, sy = 0, weight = 0;
        for (int y = 0; y < renderer_->Height(); ++y)
            for (int x = 0; x < renderer_->Width(); ++x) {
                double w = Pixel(image, x, y).x;
                sx += w * (x + 0.5);
                sy += w * (y + 0.5);
                weight += w;
            }
        if (weight <= 0.0) return std::nullopt;
        return Vec2(float(sx / weight), float(sy / weight));
    }

    static glm::ivec3 Bytes(Color c) {
        return glm::ivec3(glm::round(glm::clamp(Vec3(c), Vec3(0.f), Vec3(1.f)) * 255.f));
    }

    /// A frame with a uniform grey sky, no fog, the camera at the origin looking along +z.
    RenderView EmptyView(Color skyColor = Color(0.5f, 0.5f, 0.5f, 1.f)) {
        sky_ = std::make_shared<Material>(ShaderKind::SkyGradient, "Sky");
        sky_->SetColor("_TopColor", skyColor);
        sky_->SetColor("_HorizonColor", skyColor);
        sky_->SetColor("_BottomColor", skyColor);
        RenderView view;
        view.sky = sky_.get();
        view.light.shadows = false;
        return view;
    }

    std::unique_ptr<OffscreenGlContext> offscreen_;
    std::unique_ptr<Window> window_;
    std::unique_ptr<GlRenderer> renderer_;
    std::shared_ptr<Material> sky_;
};

#define EXPECT_COLOR_NEAR(actual, expected, tolerance)                                                   \
    do {                                                                                                  \
        glm::ivec3 a_ = (actual), e_ = (expected);                                                        \
        EXPECT_TRUE(std::abs(a_.x - e_.x) <= (tolerance) && std::abs(a_.y - e_.y) <= (tolerance) &&       \
                    std::abs(a_.z - e_.z) <= (tolerance))                                                 \
            << "got (" << a_.x << "," << a_.y << "," << a_.z << ") want (" << e_.x << "," << e_.y << ","  \
            << e_.z << ")";                                                                               \
    } while (0)

} // namespace kb
