// The consent panel: its buttons' code listeners are replaced once, when the scene starts.
#include <array>

#include "game/ui/gdpr.hpp"
#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;

// The scene built but not yet started, with a listener of the test's own on each consent button
// of the interface, which exists before the first frame once something has asked for it.
class ConsentPanelTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        engine = std::make_unique<platform::Engine>();
        engine->SetStore(&store);
        store.SetInt("Level", 1);
        game::BuildGameplayScene(*engine, testing_support::ShippedTables());
        gdpr = gui().gameObject().GetComponentInChildren<game::GDPR>();
        ASSERT_NE(gdpr, nullptr);
        for (platform::Button* button : buttons())
            button->onClick.AddListener([this] { ++ownCalls; });
    }

    std::array<platform::Button*, 3> buttons() const {
        return {gdpr->ShowPP.Get(), gdpr->Accept.Get(), gdpr->Cancle.Get()};
    }
    // What the menu's privacy button opens and the answers close.
    platform::GameObject& window() const {
        return *gdpr->gameObject().GetComponent<game::PanelSwitch>()->panel;
    }
    // What the menu's privacy button does.
    void OpenFromTheMenu() {
        gui().ActivatingMenu();
        for (platform::GameObject* o : engine->scene().Objects())
            if (o->name() == "PrivacyButton") o->GetComponent<platform::Button>()->Click();
    }

    game::GDPR* gdpr = nullptr;
    int ownCalls = 0;
};

TEST_F(ConsentPanelTest, TheStartReplacesEveryCodeListenerThoughThePanelIsClosed) {
    Frame();
    EXPECT_FALSE(window().activeInHierarchy());
    for (platform::Button* button : buttons()) {
        EXPECT_EQ(button->onClick.listenerCount(), 1u) << button->gameObject().name();
        button->Click();
    }
    EXPECT_EQ(ownCalls, 0) << "a listener added before the start is gone";
}

TEST_F(ConsentPanelTest, TheFirstOpeningLeavesTheListenersAlone) {
    Frame();
    gdpr->Accept->onClick.AddListener([this] { ++ownCalls; });
    OpenFromTheMenu();
    Frame();
    ASSERT_TRUE(window().activeInHierarchy());
    gdpr->Accept->Click();
    EXPECT_EQ(ownCalls, 1) << "a listener added after the start is not the consent panel's";
}

TEST_F(ConsentPanelTest, TheDesignersBindingsWorkBeforeAndAfterTheFirstOpening) {
    Frame();
    gdpr->Accept->Click();
    EXPECT_FALSE(window().activeInHierarchy()) << "closing a closed window keeps it closed";
    for (int round = 0; round < 2; ++round) {
        OpenFromTheMenu();
        Frame();
        ASSERT_TRUE(window().activeInHierarchy()) << round;
        gdpr->ShowPP->Click();
        EXPECT_TRUE(window().activeInHierarchy()) << "the privacy button has no binding";
        (round == 0 ? gdpr->Accept : gdpr->Cancle)->Click();
        EXPECT_FALSE(window().activeInHierarchy()) << round;
        Frame();
    }
    EXPECT_EQ(ownCalls, 0);
    for (platform::Button* button : buttons()) EXPECT_EQ(button->onClick.listenerCount(), 1u);
}

}  // namespace
