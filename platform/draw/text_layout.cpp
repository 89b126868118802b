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
}  // namespace

LaidText LayOutText(std::string_view text, int px, double maxWidth, TextMeasure& measure) {
    LaidText out;
    out.px = px;
    out.outline = static_cast<float>(std::max(2.0, px * 0.2));
    out.fill = kFill;
    out.stroke = kOutline;
    // The lines one after another, each broken from the next by a NUL, which no text holds
    // (a newline of its own stays in its line, as a space); the last one is being filled. A
    // word goes on it when the line still fits with it, and otherwise starts the next.
    std::string wrapped;
    std::size_t line = 0, count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        if (end == at) continue;
        const std::size_t gap = wrapped.size();
        if (gap > line) wrapped += ' ';
        wrapped += text.substr(at, end - at);
        if (gap > line && measure.Width(std::string_view(wrapped).substr(line), px) > maxWidth) {
            wrapped[gap] = '\0';
            line = gap + 1;
            ++count;
        }
        at = end;
    }
    if (!wrapped.empty()) ++count;
    // A line's middle is that of the em box: the font's ascent and descent scaled to add up to
    // the em, with the baseline below the middle by half their difference. Engines disagree on
    // a "middle" baseline of their own, so it is placed from the font's measures.
    const FontExtent e = measure.Extent(px);
    const double extent = e.ascent + e.descent;
    const double below = extent > 0 ? px * ((e.ascent - e.descent) / (2 * extent)) : 0;
    out.middles = !(extent > 0);
    const double height = px * kLineHeight;
    double y = -(static_cast<double>(count) - 1) * height / 2 + below;
    // Sized once and filled in place: the engine's wasm carries no growing of the list.
    out.lines = std::vector<TextLine>(count);
    std::size_t at = 0;
    for (TextLine& l : out.lines) {
        const std::size_t end = std::min(wrapped.find('\0', at), wrapped.size());
        l.text = std::string_view(wrapped).substr(at, end - at);
        l.y = static_cast<float>(y);
        at = end + 1;
        y += height;
    }
    return out;
}

void TextLayouts::SetMeasure(TextMeasure* measure) {
    measure_ = measure;
    count_ = 0;
}

void TextLayouts::LayOut(std::vector<DrawCommand>& commands, const ScreenPlacement& placement) {
    if (measure_ == nullptr) return;
    const double scale = measure_->PixelScale();
    // Let go only here, so that no command of this list is left with lines let go.
    if (scale != scale_ || count_ > kKept / 2) count_ = 0;
    scale_ = scale;
    for (DrawCommand& c : commands) {
        c.laid = nullptr;
        if (c.text.empty() || !c.sprite.empty() || !c.layers.empty() || c.alpha <= 0) continue;
        const auto rect = placement.Place(c);
        if (!rect) continue;
        const int px = std::max(1, static_cast<int>(std::lround(rect->h * scale)));
        const double maxWidth = rect->w * scale;
        const long width = std::lround(maxWidth);
        std::size_t i = 0;
        while (i < count_ && (laid_[i].px != px || laid_[i].width != width || laid_[i].text != c.text)) ++i;
        if (i == count_) {
            if (count_ == kKept) continue;  // a list of more texts than are kept
            ++count_;
            laid_[i].text = c.text;
            laid_[i].px = px;
            laid_[i].width = width;
            laid_[i].laid = LayOutText(c.text, px, maxWidth, *measure_);
        }
        c.laid = &laid_[i].laid;
    }
}

}  // namespace platform
