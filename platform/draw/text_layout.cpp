// Texts wrapped and placed once, at the pixels of the device that draws them.
#include "platform/draw/text_layout.hpp"

#include <algorithm>
#include <cmath>

#include "platform/draw/screen_placement.hpp"

namespace platform {
namespace {
constexpr double kLineHeight = 1.15;  // of the font's size
// White letters with a dark outline read on the sky and on the cards alike.
constexpr std::uint32_t kFill = 0xFFFFFF, kOutline = 0x3B2A6B;
// Enough for every text of a scene at one scale; beyond it the texts that change (the moves'
// count) would pile up.
constexpr std::size_t kKept = 256;
}  // namespace

LaidText LayOutText(std::string_view text, int px, double maxWidth, TextMeasure& measure) {
    LaidText out;
    out.px = px;
    out.outline = static_cast<float>(std::max(2.0, px * 0.2));
    out.fill = kFill;
    out.stroke = kOutline;
    std::vector<std::string> lines;
    std::string line;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end > at) {
            const std::string_view word = text.substr(at, end - at);
            std::string next = line;
            if (!next.empty()) next += ' ';
            next += word;
            if (!line.empty() && measure.Width(next, px) > maxWidth) {
                lines.push_back(std::move(line));
                line = word;
            } else {
                line = std::move(next);
            }
        }
        at = end + 1;
    }
    if (!line.empty()) lines.push_back(std::move(line));
    // A line's middle is that of the em box: the font's ascent and descent scaled to add up to
    // the em, with the baseline below the middle by half their difference. Engines disagree on
    // a "middle" baseline of their own, so it is placed from the font's measures.
    const FontExtent e = measure.Extent(px);
    const double extent = e.ascent + e.descent;
    const double below = extent > 0 ? px * ((e.ascent - e.descent) / (2 * extent)) : 0;
    out.middles = !(extent > 0);
    const double height = px * kLineHeight;
    double y = -(static_cast<double>(lines.size()) - 1) * height / 2 + below;
    out.lines.resize(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i, y += height) {
        out.lines[i].text = std::move(lines[i]);
        out.lines[i].y = static_cast<float>(y);
    }
    return out;
}

void TextLayouts::SetMeasure(TextMeasure* measure) {
    measure_ = measure;
    laid_.clear();
}

void TextLayouts::LayOut(std::vector<DrawCommand>& commands, const ScreenPlacement& placement) {
    if (measure_ == nullptr) return;
    const double scale = measure_->PixelScale();
    if (scale != scale_) {
        laid_.clear();
        scale_ = scale;
    }
    std::string key;
    for (DrawCommand& c : commands) {
        if (c.text.empty() || !c.sprite.empty() || !c.layers.empty() || c.alpha <= 0) continue;
        const auto rect = placement.Place(c);
        if (!rect) continue;
        const int px = std::max(1, static_cast<int>(std::lround(rect->h * scale)));
        const double maxWidth = rect->w * scale;
        key = c.text;
        key += '|';
        key += std::to_string(px);
        key += '|';
        key += std::to_string(std::lround(maxWidth));
        auto it = laid_.find(key);
        if (it == laid_.end()) {
            if (laid_.size() >= kKept) laid_.clear();
            it = laid_.emplace(key, std::make_shared<const LaidText>(LayOutText(c.text, px, maxWidth, *measure_))).first;
        }
        c.laid = it->second;
    }
}

}  // namespace platform
