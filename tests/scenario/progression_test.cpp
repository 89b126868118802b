// From one level to the next: the win, the panels, replay, rewinds, the extra box and restarts.
#include "scenario/play_session.hpp"

namespace scenario {
namespace {

// Puts the session on a level by writing its zero-based index to the store before "start" reads
// it, then wins it with the three quick moves. Works for indices from 1 up, since index 0 is the
// two-box tutorial. The returned state is taken right after the last drop, with no wait, so it
// shows the won board before any panel.
Json WinLevel(PlaySession& game, int level) {
    return game.State("store-set Level int " + std::to_string(level) + "\nstart\n" + kWinQuickLevel);
}

// The stored level moves on with the winning drop itself, from 3 to 4, while the panel waits for
// the two-second pause. The waits of 1.9 and 0.2 seconds bracket that moment: nothing at 1.9, the
// panel by 2.1.
TEST(Progression, AWinIsSavedAtOnceAndTwoSecondsLaterTheBoardClearsForAPanel) {
    PlaySession game(QuickLevels());
    const Json won = WinLevel(game, 3);
    EXPECT_EQ(won["level"], 4);
    EXPECT_EQ(won["history"], 0);
    EXPECT_EQ(SoundsOf(won).back(), 4) << "the winning sound";
    // Asks the store and not the running game, so the win is known to be saved before any time has
    // passed.
    EXPECT_EQ(game.Run("store-get Level")[0]["value"], 4);
    const Json waiting = game.State("wait 1.9");
    EXPECT_FALSE(waiting["panels"]["winning"]);
    EXPECT_TRUE(waiting["boxes"][0]["done"]) << "the board stays for two seconds";
    const Json after = game.State("wait 0.2");
    EXPECT_TRUE(after["panels"]["winning"]);
    EXPECT_FALSE(after["panels"]["rating"]);
}

struct PanelCase {
    // Index of the level played, not the one the rule looks at: winning 4 makes the new index 5
    // and prompts, 14 gives 15, and 29 gives 30. Winning 13 gives 14 and winning 5 gives 6, the
    // near misses that must go straight to the winning panel.
    int wonLevel;
    bool rating;
};

class PanelChoice : public ::testing::TestWithParam<PanelCase> {};

TEST_P(PanelChoice, RatingPromptAfterNewIndexFiveAndEveryMultipleOfFifteen) {
    PlaySession game(QuickLevels());
    WinLevel(game, GetParam().wonLevel);
    const Json s = game.State("wait 2.1");
    EXPECT_EQ(s["panels"]["rating"], GetParam().rating);
    // The two panels exclude each other: the rating prompt takes the place of the winning panel
    // and hands over to it later.
    EXPECT_EQ(s["panels"]["winning"], !GetParam().rating);
}

INSTANTIATE_TEST_SUITE_P(NewIndex, PanelChoice,
                         ::testing::Values(PanelCase{4, true}, PanelCase{13, false},
                                           PanelCase{14, true}, PanelCase{29, true}, PanelCase{5, false}),
                         [](const auto& info) { return "Won" + std::to_string(info.param.wonLevel); });

// Follows both ways out of the rating prompt. Declining goes through the sorry panel, whose own
// button leads on to the winning panel; agreeing opens the store page and goes to the winning
// panel directly. Both hand-overs take a moment, hence the short waits after the clicks.
TEST(Progression, RatingOpensTheStoreThenTheWinningPanelAndDecliningShowsSorry) {
    PlaySession game(QuickLevels());
    WinLevel(game, 4);
    game.Run("wait 2.1");
    const Json declined = game.State("click DontRate");
    EXPECT_TRUE(declined["panels"]["sorry"]);
    EXPECT_FALSE(declined["panels"]["rating"]);
    EXPECT_FALSE(declined["panels"]["winning"]);
    const Json handed = game.State("click MoveToWinningCanvas\nwait 0.1");
    EXPECT_FALSE(handed["panels"]["sorry"]);
    EXPECT_TRUE(handed["panels"]["winning"]);

    // The first session has already answered its prompt, so a fresh one wins level 14, whose new
    // index 15 prompts as well.
    PlaySession rater(QuickLevels());
    WinLevel(rater, 14);
    rater.Run("wait 2.1");
    const Json rated = rater.State("click GoToRate\nwait 0.1");
    const auto opened = EventsOf(rated, "open");
    // Must be an ASSERT: the next line indexes the list and would read past its end if nothing had
    // been opened.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0]["address"], "https://play.google.com/store/apps/details?id=com.mimletsort.game");
    EXPECT_TRUE(rated["panels"]["winning"]);
    EXPECT_FALSE(rated["panels"]["rating"]);
}

TEST(Progression, TheNextButtonBuildsTheNextLevelAndShowsItsNumber) {
    PlaySession game(QuickLevels());
    WinLevel(game, 2);
    const Json next = game.State("wait 2.1\nclick NextLevel");
    EXPECT_EQ(next["caption"], "Level 4");
    EXPECT_FALSE(next["panels"]["winning"]);
    EXPECT_EQ(Pieces(next)[0].size(), 4u);
    // The size alone proves little, as a completed box also holds four pieces. Only a newly dealt
    // box 0, with a 0 on top of three 1s, is full and not done.
    EXPECT_FALSE(next["boxes"][0]["done"]);
}

// From the winning drop until a panel has opened, the HUD's rewind, replay and extra box only
// click: no board is dealt, no rewind is spent or refilled, and the next level keeps its extra
// box. The won level is the one shown as 5, so that the rating prompt and its hand-over to the
// winning panel come in between; with no rewinds left, a rewind press would refill them.
struct WinPauseCase {
    const char* button;
    // Joined to the button's name to form the test name, as in "RewindHalfASecondIn", so it may
    // hold only letters and digits and must differ for each moment.
    const char* name;
    const char* before;  // run after the winning drop, up to the press
    bool cleared;        // the board has gone by then
    // GoogleTest finds this by argument-dependent lookup and uses it to print the parameter;
    // without it a failure would show the struct's raw bytes.
    friend void PrintTo(const WinPauseCase& c, std::ostream* os) { *os << c.button << " " << c.name; }
};

class PressInTheWinPause : public ::testing::TestWithParam<WinPauseCase> {};

TEST_P(PressInTheWinPause, OnlyClicks) {
    const WinPauseCase c = GetParam();
    PlaySession game(QuickLevels());
    // Rewinds are set to 0 before the start, so a rewind press that got through would show up as a
    // refill to 5.
    const Json won = game.State("store-set Rewind int 0\nstore-set Level int 4\nstart\n" +
                                std::string(kWinQuickLevel));
    ASSERT_EQ(won["level"], 5);
    // Besides moving to the moment of the press, this state takes up the events so far, the
    // winning sound among them, so the next one reports only what the press caused.
    const Json before = game.State(c.before);
    ASSERT_FALSE(before["panels"]["winning"]) << "the press must come before the winning panel";
    ASSERT_FALSE(before["panels"]["rating"]);
    ASSERT_FALSE(before["panels"]["sorry"]);
    const Json pressed = game.State(std::string("click ") + c.button);
    EXPECT_EQ(SoundsOf(pressed), std::vector<int>{1}) << "a click, and nothing else";
    // A replay would deal a frame later.
    for (const Json& s : {pressed, game.State("wait 0.05")}) {
        EXPECT_EQ(s["level"], 5);
        EXPECT_EQ(s["caption"], "Level 5") << "the caption still names the won level";
        EXPECT_EQ(s["rewinds"], 0) << "not refilled";
        EXPECT_FALSE(s["isAddBox"]);
        EXPECT_EQ(s["history"], 0);
        // A dealt board starts again at 0 moves, as the next level does below, so an unchanged
        // count shows that none was dealt even where the boxes are gone.
        EXPECT_EQ(s["moves"], won["moves"]) << "no board was dealt";
        if (c.cleared)
            EXPECT_TRUE(s["boxes"].empty()) << "no board was dealt";
        else
            EXPECT_EQ(Pieces(s), Pieces(won)) << "the won board stays as it was won";
    }

    // Whatever was pressed, the win goes on to its panels, and the next level is dealt fresh
    // with its extra box to add.
    const Json panel = game.State("wait 2.1");
    // The four early moments are still ahead of the prompt, which the wait has now opened, so it
    // is declined here. In the two hand-over moments it was answered before the press, and the
    // winning panel is already up.
    if (panel["panels"]["rating"]) game.Run("click DontRate\nclick MoveToWinningCanvas\nwait 0.1");
    const Json next = game.State("click NextLevel");
    EXPECT_EQ(next["caption"], "Level 6");
    EXPECT_EQ(next["moves"], 0);
    // Pieces are listed from the bottom up, the reverse of the level table: its row 0~1~1~1 is
    // read back as 1, 1, 1, 0.
    EXPECT_EQ(Pieces(next), (std::vector<std::vector<int>>{{1, 1, 1, 0}, {0, 0, 0, 1}, {}}));
    EXPECT_EQ(game.State("click WatchVideo3")["boxes"].size(), 4u) << "the extra box is still there to add";
}

const char* const kPauseButtons[] = {"Rewind", "Replay", "WatchVideo3"};
const WinPauseCase kPauseMoments[] = {
    {"", "TheFrameAfterTheDrop", "", false},
    {"", "HalfASecondIn", "wait 0.5", false},
    {"", "ASecondIn", "wait 1", false},
    {"", "JustBeforeTheClearing", "wait 1.9", false},
    {"", "AsTheDeclinedPromptHandsOver", "wait 2.1\nclick DontRate\nclick MoveToWinningCanvas", true},
    {"", "AsTheRatedPromptHandsOver", "wait 2.1\nclick GoToRate", true},
};

// Crosses the 3 buttons with the 6 moments into 18 cases. The moments leave their button blank,
// and it is filled in here on a copy, so the table serves every button unchanged.
std::vector<WinPauseCase> PauseCases() {
    std::vector<WinPauseCase> cases;
    for (const char* button : kPauseButtons)
        for (WinPauseCase c : kPauseMoments) {
            c.button = button;
            cases.push_back(c);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    ButtonAndMoment, PressInTheWinPause, ::testing::ValuesIn(PauseCases()),
    [](const auto& info) { return std::string(info.param.button) + info.param.name; });

// Here the presses and taps come in one run: the wait of 0.1 gives a replay time to deal, and the
// taps and the rewind would then act on the new board. The unchanged pieces, empty history and 5
// rewinds show that none of it took hold.
TEST(Progression, AReplayAMoveAndARewindInTheWinPauseLeaveTheWonBoardAndTheRewinds) {
    PlaySession game(QuickLevels());
    const Json won = game.State("store-set Level int 2\nstart\n" + std::string(kWinQuickLevel));
    const Json s = game.State("wait 0.5\nclick Replay\nwait 0.1\ntap 0\ntap 2\ntap 1\nclick Rewind");
    EXPECT_EQ(Pieces(s), Pieces(won));
    EXPECT_EQ(s["history"], 0);
    EXPECT_EQ(s["rewinds"], 5);
    EXPECT_EQ(s["caption"], "Level 3") << "the caption still names the won level";
    // Adds up to 0.5 + 0.1 + 1.5 = 2.1 seconds since the win, so the ignored presses have not
    // restarted the pause.
    EXPECT_TRUE(game.State("wait 1.5")["panels"]["winning"]);
}

TEST(Progression, AReplayKeepsTheLevelDropsTheLiftAndAllowsTheExtraBoxAgain) {
    PlaySession game(QuickLevels());
    // Leaves two things for the replay to clear: an added fourth box and a piece lifted from box
    // 0.
    game.Run("store-set Level int 3\nstart\nclick WatchVideo3\ntap 0");
    // The wait is needed because a replay deals its board a frame after the click.
    const Json s = game.State("click Replay\nwait 0.1");
    EXPECT_EQ(s["level"], 3);
    EXPECT_FALSE(s["isPeeking"]);
    EXPECT_FALSE(s["isAddBox"]);
    EXPECT_EQ(s["boxes"].size(), 3u);
    EXPECT_EQ(game.State("click WatchVideo3")["boxes"].size(), 4u);
}

TEST(Progression, TheRewindCycleGoesDownToZeroAndBackToFive) {
    PlaySession game(QuickLevels());
    game.Run("store-set Level int 1\nstart");
    Json s;
    for (int left = 4; left >= 0; --left) {
        // Each pass makes one move and takes it back, so the board returns to its start and the
        // same taps are valid again.
        s = game.State("tap 0\ntap 2\nclick Rewind");
        EXPECT_EQ(s["rewinds"], left);
        EXPECT_EQ(s["rewindText"], std::to_string(left));
        EXPECT_EQ(Pieces(s)[0].size(), 4u);
    }
    EXPECT_TRUE(s["panels"]["video"]) << "out of rewinds: the watch-video button shows";
    // With 0 left, the press only refills the count. The move just made therefore stays, which is
    // why the history is 1 and not 0.
    const Json refill = game.State("tap 0\ntap 2\nclick Rewind");
    EXPECT_EQ(refill["rewinds"], 5) << "set to five, no rewind made";
    EXPECT_EQ(refill["history"], 1);
    EXPECT_FALSE(refill["panels"]["video"]);
    // The standing move is undone once; the presses after it find no move and spend nothing.
    const Json empty = game.State("click Rewind\nclick Rewind\nclick Rewind");
    EXPECT_EQ(empty["history"], 0);
    EXPECT_EQ(empty["rewinds"], 4);
}

TEST(Progression, OneExtraBoxPerLevelAndNoneOnTheFirstLevel) {
    PlaySession tutorial;
    EXPECT_EQ(tutorial.State("start\nclick WatchVideo3")["boxes"].size(), 2u);
    PlaySession game(QuickLevels());
    game.Run("store-set Level int 1\nstart");
    EXPECT_EQ(game.State("click WatchVideo3")["boxes"].size(), 4u);
    const Json second = game.State("click WatchVideo3");
    EXPECT_EQ(second["boxes"].size(), 4u);
    EXPECT_EQ(SoundsOf(second), std::vector<int>{1}) << "a refused second box still clicks";
    // The winning taps use only boxes 0 to 2, so they still work with the extra box added. The new
    // index is 2, which brings no rating prompt in between.
    game.Run(std::string(kWinQuickLevel) + "wait 2.1\nclick NextLevel");
    EXPECT_EQ(game.State("click WatchVideo3")["boxes"].size(), 4u) << "allowed again after a win";
}

TEST(Progression, WithSoundOffEveryEffectStillStartsAtVolumeZero) {
    PlaySession game(QuickLevels());
    // The closing "state" takes up the sounds of the start and the menu, so the next state holds
    // just the click of the switch.
    game.Run("store-set Level int 1\nstore-set isSoundOn bool true\nstart\nclick ActivatingMenu\nstate");
    const Json off = game.State("click TurnOnOffSound");
    EXPECT_FALSE(off["sound"]["on"]);
    EXPECT_EQ(off["icons"]["sound"], "icon_sound_off");
    ASSERT_EQ(EventsOf(off, "sound").size(), 1u);
    EXPECT_EQ(EventsOf(off, "sound")[0]["volume"], 1.0) << "the switch clicks before it silences";
    const Json muted = game.State("click HideMenu\ntap 0\ntap 2");
    const auto sounds = EventsOf(muted, "sound");
    // Muting shows in the volume and not in the number of events: effects are still started, at
    // 0.0.
    ASSERT_EQ(sounds.size(), 2u);
    for (const auto& e : sounds) EXPECT_EQ(e["volume"], 0.0);
    EXPECT_EQ(game.Run("store-get isSoundOn")[0]["value"], false);
    const Json on = game.State("click ActivatingMenu\nclick TurnOnOffSound");
    EXPECT_EQ(on["sound"]["volumes"][0], 1.0);
}

// The setting is read when a box is completed, not when the vibration comes due. The second move,
// 1 to 0, completes box 0 with vibration on, and the switch-off before the 0.6 seconds pass does
// not cancel it. Later, 2 to 1 completes box 1 with vibration off and schedules nothing.
TEST(Progression, VibrationSwitchedOffAfterSchedulingStillVibratesOnce) {
    PlaySession game(QuickLevels());
    game.Run("store-set Level int 1\nstore-set canVibrate bool true\nstart\ntap 0\ntap 2\ntap 1\ntap 0");
    const Json s = game.State("click ActivatingMenu\nclick TurnOnOffVibrate\nwait 0.6");
    EXPECT_FALSE(s["vibrate"]);
    EXPECT_EQ(EventsOf(s, "vibrate").size(), 1u);
    const Json none = game.State("click HideMenu\ntap 2\ntap 1\nwait 0.6");
    EXPECT_TRUE(EventsOf(none, "vibrate").empty()) << "completing with vibration off";
}

TEST(Progression, ARestartStartsAtTheLevelAfterAWin) {
    const auto store = std::filesystem::temp_directory_path() /
                       ("mimlet-restart-store-" + std::to_string(::getpid()));
    // Clears the store and its key file, so that leftovers of an earlier process with the same id
    // cannot set the starting level.
    std::filesystem::remove(store);
    std::filesystem::remove(store.string() + ".key");
    cli::Options options = QuickLevels();
    options.storePath = store.string();
    {
        // The inner scope ends this session before the second one opens the same store, as closing
        // and restarting the game would.
        PlaySession first(options);
        first.Run(std::string("store-set Level int 6\nstart\n") + kWinQuickLevel + "quit");
    }
    PlaySession second(options);
    // Sets no level of its own, so index 7 can come only from the win at 6 that the first session
    // saved. The caption counts from one and reads 8.
    const Json s = second.State("start");
    EXPECT_EQ(s["level"], 7);
    EXPECT_EQ(s["caption"], "Level 8");
}

TEST(Progression, TheConsentButtonsDoNothingOfTheirOwn) {
    PlaySession game(QuickLevels());
    game.Run("store-set Level int 1\nstart\nwait 0.1\nclick ActivatingMenu\nclick Open");
    // Taken as the baseline for the level, and to take up earlier sounds, so that the next state
    // would show any made by ShowPP.
    const Json open = game.State();
    const Json s = game.State("click ShowPP");
    EXPECT_EQ(s["level"], open["level"]);
    EXPECT_EQ(SoundsOf(s).size(), 0u);
    const Json closed = game.State("click Accept\nclick ActivatingMenu\nclick Open\nclick Cancle");
    EXPECT_TRUE(closed["panels"]["menu"]);
}

}  // namespace
}  // namespace scenario
