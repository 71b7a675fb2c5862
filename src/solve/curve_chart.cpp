/*
 * Paints a chart of fixed size in memory, then saves it as a PNG. Draw works from back to front,
 * because later fills cover earlier ones: target band, grid, bars, winners' line, tutorial line
 * and legend. Heights that stand for a share go through YOf, which keeps bars, grid and targets on
 * one scale.
 */
#include "solve/curve_chart.h"

#include "engine/core/log.h"
#include "engine/ui/font_library.h"
#include "solve/hand_limits.h"
#include "solve/raster.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace kb {
namespace {

constexpr int kWidth = 1080, kHeight = 660;
// The plot spans x 80 to 910 and y 120 to 510. The right margin holds the target labels, the
// bottom one the level captions and the legend.
constexpr int kLeft = 80, kRight = kWidth - 170, kTop = 120, kBottom = kHeight - 150;
constexpr uint32_t kInk = 0x222222, kGrid = 0xe2e2e2, kPaper = 0xffffff;

struct Part {
    PlayerEnd end;
    uint32_t color;
    const char* label;
};
// The order is both the stacking from the bottom up and the legend from left to right. Won must
// stay first, or the winners' line would no longer meet the top of its part of the bar.
const Part kParts[] = {{PlayerEnd::Won, 0x2e9e4f, "won"},
                       {PlayerEnd::Enemy, 0xd64541, "killed by an enemy"},
                       {PlayerEnd::Surface, 0xf39c33, "by a lethal surface"},
                       {PlayerEnd::Fall, 0x4a7fd4, "fell out"},
                       {PlayerEnd::OutOfTime, 0x9a9a9a, "out of time"},
                       {PlayerEnd::Other, 0xcfcfcf, "other"}};

// Pixel rows grow downwards, so share 0 is row 510 and share 1 is row 120; 0.8 takes 312 of the
// 390 rows and lands on 198.
int YOf(float share) { return kBottom - int(float(kBottom - kTop) * share + 0.5f); }

void Centred(Raster& r, GlyphAtlas& font, int size, int x, int y, const std::string& text, uint32_t color) {
    r.Text(font, size, x - Raster::TextWidth(font, size, text) / 2, y, text, color);
}

void Draw(Raster& r, GlyphAtlas& font, const std::vector<std::pair<int, DifficultyCurve>>& levels) {
    // The title takes its player count from the first level, while each bar is divided by its own
    // number of games.
    const int players = levels.empty() ? 0 : int(levels.front().second.games.size());
    r.Text(font, 22, kLeft, 38, fmt::format("Human model: how {} players fare on each level", players), kInk);
    r.Text(font, 15, kLeft, 64,
           fmt::format("each a person's hand: reaction {} frames, press and release up to {} frames off, aim up to {}° off, "
                       "for up to {:.0f} s",
                       hand::kReaction, hand::kTimingJitter, hand::kAimJitter, DifficultyCurve::kEndSeconds),
           0x555555);

    // The targets: the hardest levels' band and the tutorials' line.
    r.Fill(kLeft, YOf(0.35f), kRight, YOf(0.15f), 0xf2dc7a, 0.45f);
    // Drawn after the target band so that its lines stay visible across it; every second line gets
    // a label.
    for (int i = 0; i <= 10; ++i) {
        const int y = YOf(float(i) / 10.f);
        r.Fill(kLeft, y, kRight, y + 1, i == 0 ? kInk : kGrid);
        if (i % 2 == 0) r.Text(font, 14, kLeft - 38, y + 5, fmt::format("{:.1f}", float(i) / 10.f), kInk);
    }
    r.Text(font, 14, kLeft - 70, kTop - 34, "share of players (the winners' share above each bar)", kInk);

    // At least 1, so an empty list does not divide by zero.
    const int n = std::max<int>(1, int(levels.size()));
    const float slot = float(kRight - kLeft) / float(n);
    // Ten levels give slots of 83 pixels and a half width of 24, with the first bar centred on x
    // 121. The minimum of 2 keeps bars visible when there are many levels.
    const int half = std::max(2, int(slot * 0.3f));
    // Collected here and drawn after the loop, so no later bar covers the line.
    std::vector<std::pair<int, int>> wonTops;
    for (size_t i = 0; i < levels.size(); ++i) {
        const DifficultyCurve& c = levels[i].second;
        const int x = kLeft + int(slot * (float(i) + 0.5f));
        // A level without games divides by 1 and gets parts of no height.
        const float total = float(std::max<size_t>(1, c.games.size()));
        float below = 0.f;
        for (const Part& part : kParts) {
            const float share = float(c.Count(part.end)) / total;
            // Both edges come from the running sum, so neighbouring parts meet without a gap: 0.4
            // won ends at row 354, and 0.3 more runs from there up to 237.
            r.Fill(x - half, YOf(below + share), x + half, YOf(below), part.color);
            below += share;
        }
        const float won = float(c.Count(PlayerEnd::Won)) / total;
        wonTops.emplace_back(x, YOf(won));
        Centred(r, font, 15, x, kTop - 10, fmt::format("{:.2f}", won), 0x1d6b35);
        Centred(r, font, 16, x, kBottom + 22, fmt::format("{}", levels[i].first), kInk);
        // A negative median means nobody won, shown as a dash.
        const float median = c.MedianWinSeconds();
        Centred(r, font, 13, x, kBottom + 40, median < 0.f ? "-" : fmt::format("{:.0f} s", median), 0x555555);
    }
    for (size_t i = 1; i < wonTops.size(); ++i)
        r.Line(wonTops[i - 1].first, wonTops[i - 1].second, wonTops[i].first, wonTops[i].second, 0x145226, 3);
    for (const auto& [x, y] : wonTops) r.Fill(x - 4, y - 4, x + 5, y + 5, 0x145226);
    const int tutorials = YOf(0.8f);
    // Dashes of 7 pixels every 12; the last starts at 908 and is cut at the plot's edge, 910.
    for (int x = kLeft; x < kRight; x += 12) r.Fill(x, tutorials - 1, std::min(x + 7, kRight), tutorials + 1, kInk);
    r.Text(font, 13, kRight + 8, tutorials + 5, "tutorials: 0.8 or more", kInk);
    r.Text(font, 13, kRight + 8, YOf(0.25f) - 3, "hardest levels:", kInk);
    r.Text(font, 13, kRight + 8, YOf(0.25f) + 13, "0.15 to 0.35", kInk);
    r.Text(font, 14, kLeft, kBottom + 64, "level, and under it the median winner's seconds of play", kInk);

    int x = kLeft;
    for (const Part& part : kParts) {
        r.Fill(x, kHeight - 48, x + 16, kHeight - 32, part.color);
        // Text returns the width it drew, so a label 40 pixels wide moves the next entry on by 22
        // + 40 + 22 = 84.
        x += 22 + r.Text(font, 14, x + 22, kHeight - 34, part.label, kInk) + 22;
    }
}

} // namespace

bool WriteCurveChart(const std::string& path, const std::vector<std::pair<int, DifficultyCurve>>& levels) {
    FontLibrary fonts;
    GlyphAtlas* font = fonts.Get(FontLibrary::kDefaultFamily);
    if (!font) {
        Log::Error("--chart {}: no font to write the chart with", path);
        return false;
    }
    Raster raster(kWidth, kHeight, kPaper);
    Draw(raster, *font, levels);
    const std::string part = path + ".part";
    if (!raster.WritePng(part)) return false;
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        // The error is reported before the temporary file is removed, since that call may change
        // errno.
        Log::Error("--chart {}: cannot put the chart in place: {}", path, std::strerror(errno));
        std::remove(part.c_str());
        return false;
    }
    return true;
}

} // namespace kb
