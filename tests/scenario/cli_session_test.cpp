// The script front end itself: lines of any bytes, and what `click` may press.
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "scenario/play_session.hpp"

namespace scenario {
namespace {

// The printed lines of a script, raw, and whether every line succeeded.
struct Printed {
    // The session's own verdict from RunScript. One failing line makes it false even though the
    // lines after it still run.
    bool ok = false;
    // Split at newlines but not parsed, so a test can look at the exact bytes and length of a line
    // before reading it as JSON.
    std::vector<std::string> lines;
};

// Feeds the script through a string stream and splits what the session wrote. The session belongs
// to the caller and stays open afterwards, so the caller's scope decides when it ends.
Printed RunRaw(cli::Session& session, const std::string& script) {
    std::istringstream in(script);
    std::ostringstream out;
    Printed printed;
    printed.ok = session.RunScript(in, out);
    std::istringstream read(out.str());
    for (std::string line; std::getline(read, line);) printed.lines.push_back(line);
    return printed;
}

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string Repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

// One script line and the error it must give. The line is a std::string because one case holds a
// NUL byte, which would end a plain C string early.
struct BadLine {
    const char* name;
    std::string line;
    std::string error;  // the error text, as JSON reads it back
};

// The order of the rows matters, since the test works out each script line number from the row's
// index, and no row may contain a newline. Each invalid byte becomes its own replacement
// character, so the three bytes of the surrogate half give three. Quoted input is cut at 80 bytes
// before the replacing, which is why 80 bad bytes still show as 80 characters. At a continuation
// byte the cut backs up, by at most three: 79 for the euro sign, 77 for the long run.
const std::vector<BadLine>& BadLines() {
    static const std::vector<BadLine> cases = {
        {"lone byte", "\xFF", "unknown command " + kReplacement},
        {"cut sequence", "st\xC3", "unknown command st" + kReplacement},
        {"overlong form", "\xC0\xAF", "unknown command " + kReplacement + kReplacement},
        {"surrogate half", "\xED\xA0\x80", "unknown command " + Repeated(kReplacement, 3)},
        {"nul byte", std::string("start\0x", 7), std::string("unknown command start\0x", 23)},
        {"control bytes", "\x01\x1B[2J\x7F", "unknown command \x01\x1B[2J\x7F"},
        {"box index", "tap \xFF", "the box index must be a number: " + kReplacement},
        {"wait", "wait 1\xFE", "the wait must be a number: 1" + kReplacement},
        {"stored int", "store-set k int \x80", "the value must be a number: " + kReplacement},
        {"button", "click \xFF", "no button bound to " + kReplacement + " is showing"},
        {"operation", "call \xFF", "no operation named " + kReplacement},
        {"handler", "call-handler \xFF", "no button handler named " + kReplacement},
        {"long line", std::string(1 << 20, 'x'), "unknown command " + std::string(80, 'x') + "..."},
        {"long line of bad bytes", std::string(1 << 20, '\xFF'),
         "unknown command " + Repeated(kReplacement, 80) + "..."},
        {"long number", "tap " + std::string(100000, '9'),
         "the box index must be a number: " + std::string(80, '9') + "..."},
        // A cut never splits a character: the euro sign that would straddle it goes whole.
        {"cut at a character", std::string(79, 'x') + "\xE2\x82\xAC" + "y",
         "unknown command " + std::string(79, 'x') + "..."},
        {"long run of continuation bytes", std::string(1000, '\x80'),
         "unknown command " + Repeated(kReplacement, 77) + "..."},
    };
    // The static table is built once, so the reference stays valid for the whole run and both
    // loops of the test see the same rows.
    return cases;
}

class ScriptInput : public ::testing::Test {
protected:
    // The path is declared further down, but member initializers run before this body, so it is
    // already set. Clearing here as well as in the destructor covers files left by a run that was
    // cut short.
    ScriptInput() { RemoveStore(); }
    ~ScriptInput() override {
        RemoveStore();
    }
    // Removes the store and the files kept beside it under the same name. Removing a file that
    // does not exist is not an error, so this works before anything was saved.
    void RemoveStore() const {
        for (const char* suffix : {"", ".key", ".backup", ".backup.key", ".lock"}) {
            std::filesystem::remove(store_.string() + suffix);
        }
    }
    // Every call names the same path, so a second session opened with these options reads what the
    // first one saved.
    cli::Options WithStore() const {
        cli::Options o = QuickLevels();
        o.storePath = store_.string();
        o.seed = 1;
        return o;
    }
    // The process id keeps test processes running at the same time off each other's store.
    const std::filesystem::path store_ = std::filesystem::temp_directory_path() /
                                         ("mimlet-cli-input-store-" + std::to_string(::getpid()));
};

TEST_F(ScriptInput, EveryBadLineIsOneWritableErrorAndTheQuitAfterThemStillSaves) {
    // These two lines come first and print nothing when they succeed. The marker is what the
    // second session looks for.
    std::string script = "start\nstore-set Marker int 42\n";
    for (const BadLine& c : BadLines()) script += c.line + "\n";
    script += "quit\n";
    {
        // The inner block ends this session before the next one opens the same store.
        cli::Session session(WithStore());
        const Printed printed = RunRaw(session, script);
        EXPECT_FALSE(printed.ok);
        // Only the bad lines print, so output line i belongs to row i. The assert also keeps the
        // indexing below in range.
        ASSERT_EQ(printed.lines.size(), BadLines().size());
        for (std::size_t i = 0; i < BadLines().size(); ++i) {
            const BadLine& c = BadLines()[i];
            SCOPED_TRACE(c.name);
            const Json error = Json::parse(printed.lines[i]);  // throws on bytes that are not UTF-8
            EXPECT_EQ(error["error"], c.error);
            EXPECT_EQ(error["line"], static_cast<int>(i) + 3);
            EXPECT_LT(printed.lines[i].size(), 400u) << "an error line stays one readable line";
        }
    }
    cli::Session next(WithStore());
    const Printed saved = RunRaw(next, "store-get Marker\n");
    ASSERT_EQ(saved.lines.size(), 1u);
    EXPECT_EQ(Json::parse(saved.lines[0])["value"], 42) << "the quit at the end saved the store";
}

TEST_F(ScriptInput, StoredTextThatIsNotUtf8IsShownWithReplacementsAndKeptAsItIs) {
    {
        cli::Session session(WithStore());
        // The literal is split after \xFF because a hex escape takes every hex digit that follows,
        // and b is one. The k after \xFE is not, so that one needs no split.
        const Printed printed =
            RunRaw(session, "start\nstore-set Name string a\xFF" "b\nstore-get Name\nstore-get \xFEkey\nquit\n");
        // Reading a key that has no value is not an error, so the whole script succeeds.
        EXPECT_TRUE(printed.ok);
        ASSERT_EQ(printed.lines.size(), 2u);
        EXPECT_EQ(Json::parse(printed.lines[0])["value"], "a" + kReplacement + "b");
        EXPECT_EQ(Json::parse(printed.lines[1])["key"], kReplacement + "key");
    }
    // The stored bytes themselves are untouched: the same value comes back after a restart, and
    // a key written with the replacement character instead is another key.
    cli::Session next(WithStore());
    const Printed printed = RunRaw(next, "store-get Name\nstore-get " + kReplacement + "key\n");
    ASSERT_EQ(printed.lines.size(), 2u);
    EXPECT_EQ(Json::parse(printed.lines[0])["value"], "a" + kReplacement + "b");
    EXPECT_TRUE(Json::parse(printed.lines[1])["value"].is_null());
}

// A click on a handler whose button is not showing. Each setup leaves the game in a state a
// player can reach; the click must fail and change nothing.
struct HiddenButton {
    // Becomes the test's name suffix, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    const char* setup;
    // Used twice: as the argument of click and inside the expected error text.
    const char* handler;
};

class ClickOnHiddenButton : public ::testing::TestWithParam<HiddenButton> {};

TEST_P(ClickOnHiddenButton, FailsWithAnErrorLineAndChangesNothing) {
    const HiddenButton& c = GetParam();
    PlaySession game(QuickLevels());
    game.Run(c.setup);
    // Taken after the setup and before the click, so any difference from the later state comes
    // from the click or the short wait.
    const Json before = game.State();
    const auto printed = game.Run(std::string("click ") + c.handler, false);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0]["error"], std::string("no button bound to ") + c.handler + " is showing");
    // Each Run is a script of its own, so the setup's lines are not counted.
    EXPECT_EQ(printed[0]["line"], 1);
    // The wait gives a deferred call time to show its effect. Without it, a panel opened a moment
    // later would go unnoticed.
    const Json after = game.State("wait 0.1");
    EXPECT_EQ(after["panels"], before["panels"]);
    EXPECT_EQ(after["level"], before["level"]);
    EXPECT_EQ(after["boxes"], before["boxes"]);
    EXPECT_TRUE(EventsOf(after, "open").empty());
    EXPECT_TRUE(EventsOf(after, "sound").empty()) << "not even a button's click sound";
}

// Level 4 of the quick tables, won: its prompt is answered, so the rating manager exists.
constexpr const char* kPromptAnswered =
    "store-set Level int 4\nstart\ntap 0\ntap 2\ntap 1\ntap 0\ntap 2\ntap 1\nwait 2.1\n"
    "click GoToRate\nwait 0.1";

INSTANTIATE_TEST_SUITE_P(
    Table, ClickOnHiddenButton,
    ::testing::Values(
        // Before any prompt the rating manager is not made yet, so its buttons are nowhere.
        HiddenButton{"HandOverBeforeAnyPrompt", "store-set Level int 1\nstart", "MoveToWinningCanvas"},
        HiddenButton{"RateBeforeAnyPrompt", "store-set Level int 1\nstart", "GoToRate"},
        HiddenButton{"HandOverAfterAnAnsweredPrompt", kPromptAnswered, "MoveToWinningCanvas"},
        HiddenButton{"DeclineAfterAnAnsweredPrompt", kPromptAnswered, "DontRate"},
        HiddenButton{"NextLevelBeforeAWin", "store-set Level int 1\nstart", "NextLevel"},
        HiddenButton{"CloseAClosedMenu", "store-set Level int 1\nstart", "HideMenu"},
        HiddenButton{"MenuSwitchWithTheMenuClosed", "store-set Level int 1\nstart", "TurnOnOffSound"},
        HiddenButton{"VideoWithRewindsLeft", "store-set Level int 1\nstart", "WatchVideo2"},
        // Handlers that only code calls have no button at all.
        HiddenButton{"WinningPanelHandler", "store-set Level int 1\nstart", "ActivatingWinningCanvas"},
        HiddenButton{"RatingPanelHandler", "store-set Level int 1\nstart", "EnableRatingReviewPanel"},
        HiddenButton{"HudRefresh", "store-set Level int 1\nstart", "SetDefaultGUI"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CallHandler, RunsAHandlerAsCodeCallsItWhetherOrNotAButtonShows) {
    PlaySession game(QuickLevels());
    game.Run("store-set Level int 1\nstart");
    // This handler opens the panel through a deferred call, so the state is read only after a
    // short wait. The rating panel below is checked with no wait.
    const Json handed = game.State("call-handler MoveToWinningCanvas\nwait 0.1");
    EXPECT_TRUE(handed["panels"]["winning"]) << "through the deferred call";
    EXPECT_FALSE(handed["panels"]["rating"]);
    const Json asked = game.State("call-handler EnableRatingReviewPanel");
    EXPECT_TRUE(asked["panels"]["rating"]);
    EXPECT_EQ(SoundsOf(game.State("call-handler Shopping")), std::vector<int>{1}) << "its click sound";
}

TEST(CallHandler, FailsForANameThatIsNoHandlerAndBeforeTheGameStarts) {
    PlaySession game(QuickLevels());
    // Replay is a real handler name, so the failure can only be about the missing start.
    const auto early = game.Run("call-handler Replay", false);
    ASSERT_EQ(early.size(), 1u);
    EXPECT_EQ(early[0]["error"], "the game has not started: use start first");
    game.Run("start");
    // `call` names the play controller's operations; they are not button handlers.
    const auto wrong = game.Run("call-handler isWinning\ncall-handler", false);
    // Two errors from two lines: the first failure does not stop the script.
    ASSERT_EQ(wrong.size(), 2u);
    EXPECT_EQ(wrong[0]["error"], "no button handler named isWinning");
    EXPECT_EQ(wrong[1]["error"], "call-handler takes 1 argument");
}

}  // namespace
}  // namespace scenario
