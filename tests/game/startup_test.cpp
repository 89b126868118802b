// The startup sequence: saved level and settings in, first level built, HUD refreshed.
#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;

// The test puts nothing in the store itself, so the two saved switches it finds there were written
// during startup on level 0.
TEST_F(GameFixture, AFirstStartIsTheTutorialWithSoundAndVibrationOn) {
    Start();
    EXPECT_EQ(manager().currentLevel, 0);
    EXPECT_TRUE(controller().isTutorialLevel);
    EXPECT_TRUE(store.GetBool("isSoundOn"));
    EXPECT_TRUE(store.GetBool("canVibrate"));
    EXPECT_TRUE(gui().isSoundTurnOn);
    EXPECT_TRUE(gui().canVibrate);
    // The label counts from one while currentLevel counts from zero, so level 0 reads "Level 1"
    // and level 7 reads "Level 8".
    EXPECT_EQ(gui().levelText->text, "Level 1");
    EXPECT_EQ(gui().rewindText->text, "5");
    EXPECT_EQ(play().maxCols, 1);
    EXPECT_EQ(boxCount(), 2);
}

TEST_F(GameFixture, ALaterLevelKeepsTheSavedSwitchesAndTheConfiguredTutorialFlag) {
    store.SetBool("isSoundOn", false);
    StartAtLevel(7);
    EXPECT_FALSE(gui().isSoundTurnOn);
    EXPECT_FALSE(gui().canVibrate) << "a missing key reads as off";
    EXPECT_FALSE(controller().isTutorialLevel);
    EXPECT_EQ(gui().levelText->text, "Level 8");
    EXPECT_EQ(gui().sound->volume, 0.0f);
    EXPECT_EQ(gui().soundImg->sprite, gui().soundImgSprite[0]);
    Frame();
    EXPECT_FALSE(controller().tutorialHand) << "the hand's overlay is removed at the first load";
}

// Level 0 overrides even an explicit saved "off" for both switches, whereas a later level such as
// 7 keeps what was saved.
TEST_F(GameFixture, EveryStartOnTheFirstLevelSwitchesSoundAndVibrationOnAgain) {
    store.SetBool("isSoundOn", false);
    store.SetBool("canVibrate", false);
    StartAtLevel(0);
    EXPECT_TRUE(gui().isSoundTurnOn);
    EXPECT_TRUE(gui().canVibrate);
}

TEST_F(GameFixture, TheStartupLogsTheSoundFlagAndTheManagersAreMadeFromTheirTemplates) {
    Start();
    const auto log = platform::Log::Take();
    ASSERT_FALSE(log.empty());
    // The flag must be the first entry of the log, so anything logged earlier in the startup would
    // break this check.
    EXPECT_EQ(log[0].text, "True");
    EXPECT_EQ(manager().gameObject().name(), "(singleton) GameManager");
    EXPECT_EQ(gui().gameObject().name(), "(singleton) GUIManager");
    EXPECT_TRUE(manager().gameObject().keptAcrossScenes());
}

TEST_F(GameFixture, ProgressSurvivesARestartThroughThePauseSave) {
    Start();
    store.SetInt("Level", 3);
    engine->Pause(true);  // the save on pause makes the pending write durable
    // A second store over the same medium shows that the 3 reached the medium, since the first
    // store could answer from its own memory.
    platform::Store reopened(medium);
    EXPECT_EQ(reopened.GetInt("Level"), 3);
    Start();
    EXPECT_EQ(manager().currentLevel, 3);
    EXPECT_EQ(gui().levelText->text, "Level 4");
}

}  // namespace
