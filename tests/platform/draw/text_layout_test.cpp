// Texts as every painter receives them: wrapped at spaces to their box, each line placed about the text's centre at the device's pixels, and kept from frame to frame.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.hpp"
#include "platform/draw/screen_placement.hpp"
#include "platform/draw/text_layout.hpp"
#include "platform/ui/ui.hpp"

namespace platform {
namespace {

// Every character sets half the size wide; the font stands 0.8 of its size above the baseline
// and 0.2 below, so a line's baseline is 0.3 of the size below its middle.
class FixedAdvance : public TextMeasure {
public:
    double scale = 1;
    FontExtent extent{0.8, 0.2};
    int widthsAsked = 0;

    double PixelScale() override { return scale; }
    double Width(std::string_view text, int px) override {
        ++widthsAsked;
        return static_cast<double>(text.size()) * px / 2;
    }
    FontExtent Extent(int) override { return extent; }
};

std::vector<std::string> Texts(const LaidText& t) {
    std::vector<std::string> out;
    for (const TextLine& l : t.lines) out.push_back(l.text);
    return out;
}

// At 20 px a character is 10 px wide, a line 23 px high, and its baseline 6 px below its middle.
struct WrapCase {
    const char* text;
    double width;
    std::vector<std::string> lines;
    std::vector<float> baselines;
};
const WrapCase kWraps[] = {
    {"Well sorted!", 200, {"Well sorted!"}, {6}},
    {"Well sorted!", 120, {"Well sorted!"}, {6}},  // exactly as wide as the box
    {"Well sorted!", 119, {"Well", "sorted!"}, {-5.5f, 17.5f}},
    {"No way out from here", 110, {"No way out", "from here"}, {-5.5f, 17.5f}},
    {"a bb ccc", 30, {"a", "bb", "ccc"}, {-17, 6, 29}},
    {"Unsortable! ok", 50, {"Unsortable!", "ok"}, {-5.5f, 17.5f}},  // the word alone is wider
    {"  two   spaces  ", 1000, {"two spaces"}, {6}},
    {"two   spaces", 60, {"two", "spaces"}, {-5.5f, 17.5f}},
    {"one\ntwo three", 70, {"one\ntwo", "three"}, {-5.5f, 17.5f}},  // a newline is no break
    {"", 100, {}, {}},
    {"   ", 100, {}, {}},
};

TEST(TextLayoutTest, WrapsAtSpacesAndPlacesEachLine) {
    for (const WrapCase& c : kWraps) {
        SCOPED_TRACE(std::string("\"") + c.text + "\" in " + std::to_string(c.width));
        FixedAdvance measure;
        const LaidText t = LayOutText(c.text, 20, c.width, measure);
        EXPECT_EQ(Texts(t), c.lines);
        ASSERT_EQ(t.lines.size(), c.baselines.size());
        for (std::size_t i = 0; i < t.lines.size(); ++i) {
            EXPECT_FLOAT_EQ(t.lines[i].y, c.baselines[i]);
            EXPECT_EQ(t.lines[i].x, 0);
        }
        EXPECT_EQ(t.px, 20);
        EXPECT_FALSE(t.middles);
    }
}

TEST(TextLayoutTest, OutlineAndColoursFollowTheSize) {
    FixedAdvance measure;
    EXPECT_FLOAT_EQ(LayOutText("a", 60, 100, measure).outline, 12);
    EXPECT_FLOAT_EQ(LayOutText("a", 5, 100, measure).outline, 2);  // never thinner than 2 px
    const LaidText t = LayOutText("a", 20, 100, measure);
    EXPECT_EQ(t.fill, 0xFFFFFFu);
    EXPECT_EQ(t.stroke, 0x3B2A6Bu);
}

TEST(TextLayoutTest, AFontWithoutMeasuredExtentKeepsTheLinesMiddles) {
    FixedAdvance measure;
    measure.extent = {};
    const LaidText t = LayOutText("a bb", 20, 10, measure);
    EXPECT_TRUE(t.middles);
    ASSERT_EQ(t.lines.size(), 2u);
    EXPECT_FLOAT_EQ(t.lines[0].y, -11.5f);
    EXPECT_FLOAT_EQ(t.lines[1].y, 11.5f);
}

// A text widget on the design canvas, drawn by an engine whose front end measures.
class LaidTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.SetTextMeasure(&measure);
        text = &engine.scene().CreateObject("Title").AddComponent<Text>();
        text->text = "Well sorted!";
        text->rect = {{540, 1250}, {700, 120}};
        text->fontSize = 90;
    }

    const DrawCommand& Command() const {
        for (const DrawCommand& c : engine.drawList().commands)
            if (c.text == text->text) return c;
        throw std::runtime_error("no text drawn");
    }

    FixedAdvance measure;
    Engine engine;
    Text* text = nullptr;
};

TEST_F(LaidTextTest, IsLaidOutAtTheDevicesPixels) {
    measure.scale = 0.5;  // 90 px on the screen is 45 on the device, a box 700 wide is 350
    engine.Tick(0);
    const DrawCommand& c = Command();
    ASSERT_NE(c.laid, nullptr);
    EXPECT_EQ(c.laid->px, 45);
    // 12 characters at 22.5 px are 270 wide: one line.
    EXPECT_EQ(Texts(*c.laid), std::vector<std::string>{"Well sorted!"});
    EXPECT_FLOAT_EQ(c.laid->lines[0].y, 45 * 0.3f);

    measure.scale = 0.25;  // 22.5 rounds to 23 px: 138 wide together
    text->rect.size.x = 200;  // in a box 50 wide
    engine.Tick(0);
    EXPECT_EQ(Command().laid->px, 23);
    EXPECT_EQ(Texts(*Command().laid), (std::vector<std::string>{"Well", "sorted!"}));
}

TEST_F(LaidTextTest, IsMeasuredOnceWhileNothingChanges) {
    engine.Tick(0);
    const int first = measure.widthsAsked;
    EXPECT_GT(first, 0);
    for (int i = 0; i < 5; ++i) engine.Tick(0.016);
    EXPECT_EQ(measure.widthsAsked, first);
    text->text = "Next level";
    engine.Tick(0.016);
    EXPECT_GT(measure.widthsAsked, first);
    text->text = "Well sorted!";
    const int again = measure.widthsAsked;
    engine.Tick(0.016);
    EXPECT_EQ(measure.widthsAsked, again);
    // A new scale measures afresh.
    measure.scale = 2;
    engine.Tick(0.016);
    EXPECT_GT(measure.widthsAsked, again);
}

// The moves' count is a new text at every move: the layouts kept are let go now and then, and
// every frame's texts still have their own lines.
TEST_F(LaidTextTest, TextsThatKeepChangingStayLaidOut) {
    Text& other = engine.scene().CreateObject("Moves").AddComponent<Text>();
    other.rect = {{540, 1700}, {500, 70}};
    other.fontSize = 44;
    for (int move = 0; move < 300; ++move) {
        other.text = "Moves: " + std::to_string(move);
        engine.Tick(0.016);
        for (const DrawCommand& c : engine.drawList().commands) {
            ASSERT_NE(c.laid, nullptr) << c.text;
            ASSERT_EQ(c.laid->lines.size(), 1u) << c.text;
            EXPECT_EQ(c.laid->lines.front().text, c.text);
        }
    }
}

TEST_F(LaidTextTest, WithoutAMeasureTextsComeUnlaid) {
    engine.SetTextMeasure(nullptr);
    engine.Tick(0);
    EXPECT_EQ(Command().laid, nullptr);
    EXPECT_EQ(Command().text, "Well sorted!");
}

}  // namespace
}  // namespace platform
