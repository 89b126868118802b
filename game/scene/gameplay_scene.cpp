// The gameplay scene: templates, camera, anchors, controllers, tutorial overlay and the HUD.
#include "game/scene/gameplay_scene.hpp"

#include "game/assist/play_coach.hpp"
#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/data_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/persistence/resources_util.hpp"
#include "game/presentation/done_mark.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/scene/art.hpp"
#include "game/ui/gdpr.hpp"
#include "game/ui/gui_manager.hpp"
#include "game/ui/rating_review_manager.hpp"
#include "game/ui/save_notice.hpp"
#include "platform/draw/camera.hpp"
#include "platform/draw/effects.hpp"
#include "platform/draw/skeleton.hpp"
#include "platform/draw/sprite.hpp"

namespace game {
namespace {
using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// Box geometry in the box's own units (the level builder scales boxes by cubeSize).
constexpr float kBoxWidth = 1.8f, kBoxHeight = 7.0f, kSlotPitch = 1.6f, kFirstSlotY = -2.6f,
                kTopBoxY = 4.6f, kPieceSize = 1.6f;
// Heights of the row anchors in world units.
constexpr float kRow1Y = -0.6f, kRow1Of2Y = 1.45f, kRow2Of2Y = -2.35f;
// The least side of a control, in design pixels: 44 CSS px, what a thumb hits surely, on the
// smallest phone held upright (320×568 shows the design at 0.296), with a little to spare. A
// text wants a size of 41 or more there, for 12 CSS px.
constexpr float kThumb = 156;
// The bottom row of buttons stays under the tap areas of the lower row of boxes, which reach
// below the box pictures (down to y 206 of the design): a press there would otherwise go to
// the button, which is above the board.
constexpr float kBottomRowY = 112, kBottomButton = 170;

GameObject& MimletTemplate(platform::TemplateStore& t) {
    GameObject& root = t.Create("Mimlet");
    GameObject& figureObj = t.Create("Figure", &root);
    auto& figure = figureObj.AddComponent<platform::SkeletonAnimation>();
    figure.figure = art::Figure;
    figure.size = {kPieceSize, kPieceSize};
    figure.SetSkin(Mimlet::skinList[0].data());
    auto& mimlet = root.AddComponent<Mimlet>();
    mimlet.SetFigure(Ref<platform::SkeletonAnimation>(&figure));
    t.Register(paths::Mimlet, root);
    return root;
}

GameObject& BoxTemplate(platform::TemplateStore& t, Mimlet& piece) {
    GameObject& root = t.Create("Box");
    auto& sprite = root.AddComponent<platform::SpriteRenderer>();
    sprite.sprite = {art::Box, {kBoxWidth, kBoxHeight}};
    sprite.sortingOrder = 0;
    auto& tap = root.AddComponent<platform::TapArea>();
    tap.size = {kBoxWidth * 1.1f, kBoxHeight + 2.0f};
    auto& shake = root.AddComponent<platform::ClipAnimation>();
    shake.clip = art::WrongClip;
    std::vector<Ref<GameObject>> slots;
    for (int k = 0; k < 4; ++k) {
        GameObject& slot = t.Create("Slot" + std::to_string(k), &root);
        slot.SetLocalPosition({0, kFirstSlotY + kSlotPitch * static_cast<float>(k), 0});
        slots.emplace_back(&slot);
    }
    GameObject& top = t.Create("TopBox", &root);
    top.SetLocalPosition({0, kTopBoxY, 0});
    GameObject& highlight = t.Create("Highlight", &root);
    auto& glow = highlight.AddComponent<platform::SpriteRenderer>();
    glow.sprite = {art::BoxHighlight, {kBoxWidth * 1.2f, kBoxHeight * 1.05f}};
    glow.sortingOrder = -1;
    highlight.SetActive(false);
    // The lid that closes the box while it is done, over its rim and its top piece's head.
    GameObject& lid = t.Create("DoneLid", &root);
    // Placed so that its bar lies on the box's rim and its badge stands above.
    lid.SetLocalPosition({0, kBoxHeight / 2 + 0.05f, 0});
    auto& lidSprite = lid.AddComponent<platform::SpriteRenderer>();
    lidSprite.sprite = {art::BoxLid, {kBoxWidth * 1.22f, kBoxWidth * 1.22f * 150 / 220}};
    lidSprite.sortingOrder = 20;
    lid.SetActive(false);
    GameObject& burst = t.Create("Particles", &root);
    burst.SetLocalPosition({0, kTopBoxY - 1.5f, 0});
    auto& ps = burst.AddComponent<platform::ParticleEffect>();
    ps.sprite = art::Particles;
    auto& box = root.AddComponent<Box>();
    box.Configure(Ref<platform::SpriteRenderer>(&sprite), slots, Ref<Mimlet>(&piece),
                  Ref<GameObject>(&top), Ref<platform::ParticleEffect>(&ps),
                  Ref<GameObject>(&highlight), Ref<platform::ClipAnimation>(&shake));
    auto& mark = root.AddComponent<DoneMark>();
    mark.box = Ref<Box>(&box);
    mark.lid = Ref<GameObject>(&lid);
    t.Register(paths::Box, root);
    return root;
}

void GameManagerTemplate(platform::TemplateStore& t, const LevelTables& tables) {
    GameObject& root = t.Create("GameManager");
    auto& gm = root.AddComponent<GameManager>();
    gm.firstLevels = tables.first;
    gm.randomLevels = tables.random;
    t.Register("Managers/GameManager", root);
}

platform::Text& AddText(platform::TemplateStore& t, GameObject& parent, const char* name,
                        platform::CanvasRect rect, float fontSize, int order) {
    GameObject& o = t.Create(name, &parent);
    auto& text = o.AddComponent<platform::Text>();
    text.rect = rect;
    text.fontSize = fontSize;
    text.order = order;
    return text;
}

platform::Image& AddImage(platform::TemplateStore& t, GameObject& parent, const char* name,
                          platform::CanvasRect rect, const char* sprite, int order) {
    GameObject& o = t.Create(name, &parent);
    auto& image = o.AddComponent<platform::Image>();
    image.rect = rect;
    image.sprite = {sprite, rect.size};
    image.order = order;
    return image;
}

// A button: its picture, its pressable rectangle, and the handler a designer bound to it.
template <class T>
platform::Button& AddButton(platform::TemplateStore& t, GameObject& parent, const char* name,
                            platform::CanvasRect rect, const char* sprite, int order, T& target,
                            void (T::*handler)(), const char* handlerName) {
    platform::Image& image = AddImage(t, parent, name, rect, sprite, order);
    auto& button = image.gameObject().AddComponent<platform::Button>();
    button.rect = rect;
    button.order = order;
    button.onClick.Bind(handlerName, target, handler);
    return button;
}

// A panel's backing picture, which also catches presses so that nothing under it is pressed.
void AddPanelBack(platform::TemplateStore& t, GameObject& panel, platform::CanvasRect rect,
                  const char* sprite, int order) {
    platform::Image& back = AddImage(t, panel, "Back", rect, sprite, order);
    auto& blocker = back.gameObject().AddComponent<platform::Button>();
    blocker.rect = rect;
    blocker.order = order;
}

// The consent panel belongs to the interface's canvas; the menu's privacy button opens its
// window and its answers close it again. Those are designer bindings: the code gives its buttons
// no behaviour, and no code refers to the panel. Only the window is closed, not the panel that
// carries GDPR: a component on an inactive object would not start with the scene.
void ConsentPanel(platform::TemplateStore& t, GameObject& canvas, GameObject& menu) {
    GameObject& panel = t.Create("ConsentPanel", &canvas);
    GameObject& window = t.Create("Window", &panel);
    auto& panelSwitch = panel.AddComponent<PanelSwitch>();
    panelSwitch.panel = Ref<GameObject>(&window);
    AddPanelBack(t, window, {{540, 960}, {1080, 1920}}, art::PanelConsent, 60);
    AddText(t, window, "Message", {{540, 1200}, {860, 300}}, 56, 61).text =
        "Mimlet Sort keeps your progress on this device only.";
    const platform::CanvasRect showPPRect{{540, 980}, {460, kThumb}};
    auto& showPP = AddImage(t, window, "ShowPP", showPPRect, art::ButtonPrivacy, 61)
                       .gameObject()
                       .AddComponent<platform::Button>();
    showPP.rect = showPPRect;
    showPP.order = 61;
    auto& gdpr = panel.AddComponent<GDPR>();
    gdpr.ShowPP = Ref<platform::Button>(&showPP);
    gdpr.Accept = Ref<platform::Button>(&AddButton(t, window, "Accept", {{360, 760}, {300, kThumb}}, art::ButtonAccept, 61, panelSwitch, &PanelSwitch::Close, "Close"));
    gdpr.Cancle = Ref<platform::Button>(&AddButton(t, window, "Cancle", {{720, 760}, {300, kThumb}}, art::ButtonCancel, 61, panelSwitch, &PanelSwitch::Close, "Close"));
    window.SetActive(false);
    AddButton(t, menu, "PrivacyButton", {{540, 380}, {360, kThumb}}, art::ButtonPrivacy, 31, panelSwitch, &PanelSwitch::Open, "Open");
}

void GuiManagerTemplate(platform::TemplateStore& t) {
    GameObject& root = t.Create("GUIManager");
    auto& gui = root.AddComponent<GUIManager>();
    using G = GUIManager;

    GameObject& play = t.Create("GamePlayPanel", &root);
    gui.gamePlayPanel = Ref<GameObject>(&play);
    gui.levelText = Ref<platform::Text>(&AddText(t, play, "LevelText", {{540, 1790}, {600, 110}}, 72, 10));
    AddButton(t, play, "MenuButton", {{960, 1790}, {kThumb, kThumb}}, art::ButtonMenu, 10, gui, &G::ActivatingMenu, "ActivatingMenu");
    AddButton(t, play, "HintButton", {{120, 1790}, {kThumb, kThumb}}, art::ButtonHint, 10, gui, &G::Hint, "Hint");
    gui.movesText = Ref<platform::Text>(&AddText(t, play, "MovesText", {{540, 1700}, {500, 70}}, 44, 10));
    const platform::Vector2 bottom{kBottomButton, kBottomButton};
    AddButton(t, play, "RewindButton", {{170, kBottomRowY}, bottom}, art::ButtonRewind, 10, gui, &G::Rewind, "Rewind");
    // On the button's badge, which sits a third of the button up and right of its centre.
    const float badge = kBottomButton / 3;
    gui.rewindText = Ref<platform::Text>(&AddText(t, play, "RewindText", {{170 + badge, kBottomRowY + badge}, {70, 70}}, 44, 12));
    AddButton(t, play, "ReplayButton", {{410, kBottomRowY}, bottom}, art::ButtonReplay, 10, gui, &G::Replay, "Replay");
    AddButton(t, play, "AddBoxButton", {{650, kBottomRowY}, bottom}, art::ButtonAddBox, 10, gui, &G::WatchVideo3, "WatchVideo3");
    GameObject& video = t.Create("VideoGO", &play);
    AddButton(t, video, "VideoButton", {{890, kBottomRowY}, bottom}, art::ButtonVideo, 10, gui, &G::WatchVideo2, "WatchVideo2");
    video.SetActive(false);
    gui.videoGO = Ref<GameObject>(&video);
    GameObject& price = t.Create("PriceGO", &play);
    price.SetActive(false);
    gui.priceGO = Ref<GameObject>(&price);

    // The banner of a board that can no longer be won as it stands. It lies along the bottom,
    // under every box and its tap area on any board (the lowest tap area ends 206 up the
    // canvas, whatever the screen's shape), so that it never takes a press meant for a box. In
    // its place the bottom row of buttons goes, whose tops would show above it; its back takes
    // the presses that would reach what lies under it. Its message is one of two, and its
    // buttons are the ways back: the extra box, when that would make the board winnable, then
    // a rewind (with the count left, as on the HUD's) and a replay. Sized for a phone 320
    // points wide: buttons 46 points, text 13.
    GameObject& stuck = t.Create("StuckBanner", &root);
    AddPanelBack(t, stuck, {{540, 104}, {1048, 184}}, art::PanelStuck, 20);
    platform::Text& noWayOut = AddText(t, stuck, "Message", {{374, 104}, {660, 160}}, 44, 21);
    noWayOut.text = "No way out from here: rewind or replay";
    platform::Text& extraBoxWay = AddText(t, stuck, "Message", {{290, 104}, {500, 160}}, 44, 21);
    extraBoxWay.text = "Stuck: an extra box gets you out";
    gui.stuckNoWayOut = Ref<GameObject>(&noWayOut.gameObject());
    gui.stuckExtraBoxWay = Ref<GameObject>(&extraBoxWay.gameObject());
    gui.stuckAddBox = Ref<GameObject>(&AddButton(t, stuck, "StuckAddBoxButton", {{632, 104}, {156, 156}}, art::ButtonAddBox, 21, gui, &G::WatchVideo3, "WatchVideo3").gameObject());
    platform::Button& stuckRewind = AddButton(t, stuck, "StuckRewindButton", {{802, 104}, {156, 156}}, art::ButtonRewind, 21, gui, &G::Rewind, "Rewind");
    // On the button's badge, as the HUD's count is on its own.
    gui.stuckRewindText = Ref<platform::Text>(&AddText(t, stuckRewind.gameObject(), "RewindText", {{854, 156}, {60, 60}}, 44, 22));
    AddButton(t, stuck, "StuckReplayButton", {{972, 104}, {156, 156}}, art::ButtonReplay, 21, gui, &G::Replay, "Replay");
    gui.stuckExtraBoxWay->SetActive(false);
    gui.stuckAddBox->SetActive(false);
    stuck.SetActive(false);
    gui.stuckBanner = Ref<GameObject>(&stuck);
    for (const char* name : {"RewindButton", "RewindText", "ReplayButton", "AddBoxButton"})
        gui.underStuckBanner.emplace_back(play.FindChild(name));
    gui.underStuckBanner.emplace_back(video.FindChild("VideoButton"));

    GameObject& menu = t.Create("MenuPanel", &root);
    AddPanelBack(t, menu, {{540, 960}, {1080, 1920}}, art::PanelMenu, 30);
    AddText(t, menu, "Title", {{540, 1380}, {600, 100}}, 72, 31).text = "Menu";
    gui.soundImg = Ref<platform::Image>(AddButton(t, menu, "SoundSwitch", {{380, 1100}, {220, 220}}, art::SoundOn, 31, gui, &G::TurnOnOffSound, "TurnOnOffSound").gameObject().GetComponent<platform::Image>());
    gui.vibrateImg = Ref<platform::Image>(AddButton(t, menu, "VibrateSwitch", {{700, 1100}, {220, 220}}, art::VibrateOn, 31, gui, &G::TurnOnOffVibrate, "TurnOnOffVibrate").gameObject().GetComponent<platform::Image>());
    AddButton(t, menu, "ShopButton", {{300, 820}, {200, 160}}, art::ButtonShop, 31, gui, &G::Shopping, "Shopping");
    AddButton(t, menu, "RemoveAdsButton", {{540, 820}, {200, 160}}, art::ButtonRemoveAds, 31, gui, &G::RemoveAds, "RemoveAds");
    AddButton(t, menu, "GiftButton", {{780, 820}, {200, 160}}, art::ButtonGift, 31, gui, &G::GivenGift, "GivenGift");
    AddButton(t, menu, "CloseButton", {{540, 560}, {360, kThumb}}, art::ButtonClose, 31, gui, &G::HideMenu, "HideMenu");
    menu.SetActive(false);
    gui.menuPanel = Ref<GameObject>(&menu);
    ConsentPanel(t, root, menu);

    GameObject& winning = t.Create("WinningCanvasPanel", &root);
    AddPanelBack(t, winning, {{540, 960}, {1080, 1920}}, art::PanelWinning, 40);
    AddText(t, winning, "Title", {{540, 1250}, {700, 120}}, 90, 41).text = "Well sorted!";
    AddButton(t, winning, "NextButton", {{540, 800}, {420, 170}}, art::ButtonNext, 41, gui, &G::NextLevel, "NextLevel");
    gui.resultText = Ref<platform::Text>(&AddText(t, winning, "Result", {{540, 1060}, {760, 90}}, 56, 41));
    // Over the panel's three sockets; the side ones are smaller.
    const platform::CanvasRect starPlaces[] = {
        {{380, 1450}, {130, 130}}, {{540, 1490}, {176, 176}}, {{700, 1450}, {130, 130}}};
    gui.starOn = {art::StarOn, {176, 176}};
    gui.starOff = {art::StarOff, {176, 176}};
    for (const platform::CanvasRect& place : starPlaces) {
        platform::Image& star = AddImage(t, winning, "Star", place, art::StarOff, 42);
        gui.resultStars.emplace_back(&star);
    }
    auto& reveal = winning.AddComponent<StarReveal>();
    reveal.stars = gui.resultStars;
    reveal.on = gui.starOn;
    reveal.off = gui.starOff;
    gui.starReveal = Ref<StarReveal>(&reveal);
    winning.SetActive(false);
    gui.winningCanvasPanel = Ref<GameObject>(&winning);

    GameObject& soundObj = t.Create("Sound", &root);
    auto& source = soundObj.AddComponent<platform::AudioSource>();
    gui.sound = Ref<platform::AudioSource>(&source);
    gui.allSound = {Ref<platform::AudioSource>(&source)};
    for (const char* clip : art::SoundClips) gui.soundList.push_back({clip});
    gui.soundImgSprite = {{art::SoundOff, {220, 220}}, {art::SoundOn, {220, 220}}};
    gui.vibrateImgSprite = {{art::VibrateOff, {220, 220}}, {art::VibrateOn, {220, 220}}};
    t.Register("Managers/GUIManager", root);
}

void RatingReviewManagerTemplate(platform::TemplateStore& t, const StorePage& page) {
    GameObject& root = t.Create("RatingReviewManager");
    auto& rating = root.AddComponent<RatingReviewManager>();
    using R = RatingReviewManager;
    rating.storePage = page;

    GameObject& ask = t.Create("RatingReviewPanel", &root);
    AddPanelBack(t, ask, {{540, 960}, {1080, 1920}}, art::PanelRating, 50);
    AddText(t, ask, "Question", {{540, 1200}, {800, 200}}, 64, 51).text = "Enjoying Mimlet Sort?";
    AddButton(t, ask, "RateButton", {{360, 820}, {300, 160}}, art::ButtonRate, 51, rating, &R::GoToRate, "GoToRate");
    AddButton(t, ask, "DeclineButton", {{720, 820}, {300, 160}}, art::ButtonDecline, 51, rating, &R::DontRate, "DontRate");
    ask.SetActive(false);
    rating.ratingReviewPanel = Ref<GameObject>(&ask);

    GameObject& sorry = t.Create("SorryReviewPanel", &root);
    AddPanelBack(t, sorry, {{540, 960}, {1080, 1920}}, art::PanelSorry, 50);
    AddText(t, sorry, "Message", {{540, 1200}, {800, 200}}, 64, 51).text = "Thanks all the same!";
    AddButton(t, sorry, "ContinueButton", {{540, 820}, {360, 160}}, art::ButtonNext, 51, rating, &R::MoveToWinningCanvas, "MoveToWinningCanvas");
    sorry.SetActive(false);
    rating.sorryReviewPanel = Ref<GameObject>(&sorry);
    t.Register("Managers/RatingReviewManager", root);
}

// The ledger's manager carries no designer values; its template only has to exist.
void ResourcesUtilTemplate(platform::TemplateStore& t) {
    GameObject& root = t.Create("ResourcesUtil");
    root.AddComponent<ResourcesUtil>();
    t.Register("Managers/ResourcesUtil", root);
}

}  // namespace

void BuildGameplayScene(platform::Engine& engine, const LevelTables& tables,
                        const StorePage& storePage) {
    platform::TemplateStore& t = engine.templates();
    GameObject& piece = MimletTemplate(t);
    GameObject& boxTemplate = BoxTemplate(t, *piece.GetComponent<Mimlet>());
    GameManagerTemplate(t, tables);
    GuiManagerTemplate(t);
    RatingReviewManagerTemplate(t, storePage);
    ResourcesUtilTemplate(t);

    platform::Scene& scene = engine.scene();
    scene.BeginLoad();

    GameObject& cameraObj = scene.CreateObject("Main Camera");
    cameraObj.SetPosition({0, 0, -10});
    cameraObj.AddComponent<platform::Camera>().orthographicSize = SceneDesign::cameraSize;

    GameObject& backgroundObj = scene.CreateObject("Background");
    auto& background = backgroundObj.AddComponent<platform::SpriteRenderer>();
    background.sortingOrder = -100;
    const float viewH = SceneDesign::cameraSize * 2;
    const float viewW = viewH * static_cast<float>(engine.screen().width) /
                        static_cast<float>(std::max(1, engine.screen().height));
    const platform::Vector2 fullView{viewW, viewH};

    GameObject& anchors = scene.CreateObject("Anchors");
    GameObject& row1 = scene.CreateObject("posRow1", &anchors);
    row1.SetPosition({0, kRow1Y, 0});
    GameObject& row1of2 = scene.CreateObject("posRow1_2", &anchors);
    row1of2.SetPosition({0, kRow1Of2Y, 0});
    GameObject& row2of2 = scene.CreateObject("posRow2_2", &anchors);
    row2of2.SetPosition({0, kRow2Of2Y, 0});

    GameObject& holder = scene.CreateObject("TestCubesHolder");

    GameObject& graphicObj = scene.CreateObject("GraphicController");
    auto& graphic = graphicObj.AddComponent<GraphicController>();
    graphic.background = Ref<platform::SpriteRenderer>(&background);
    graphic.backgroundList = {{art::BackgroundOneRow, fullView}, {art::BackgroundTwoRows, fullView}};
    graphic.posRow1 = Ref<GameObject>(&row1);
    graphic.posRow1_2 = Ref<GameObject>(&row1of2);
    graphic.posRow2_2 = Ref<GameObject>(&row2of2);
    background.sprite = graphic.backgroundList[0];

    // The level builder comes before the game controller, so that it has taken its play
    // controller by the time the startup sequence builds the first level.
    GameObject& dataObj = scene.CreateObject("DataController");
    auto& data = dataObj.AddComponent<DataController>();
    data.boxTemplate = Ref<GameObject>(&boxTemplate);
    data.testCubesHolder = Ref<GameObject>(&holder);
    data.cubeSize = SceneDesign::cubeSize;

    GameObject& playObj = scene.CreateObject("GamePlayController");
    auto& play = playObj.AddComponent<GamePlayController>();
    play.DataController = Ref<DataController>(&data);
    play.GraphicController = Ref<GraphicController>(&graphic);
    play.maxValueCols = SceneDesign::maxValueCols;
    play.maxBoxPerRow = SceneDesign::maxBoxPerRow;

    // The hint's drawings: a ring that breathes around the box to lift from, and a marker over
    // the box to drop on. They follow the boxes and hide between hints.
    GameObject& ring = scene.CreateObject("HintRing");
    auto& ringSprite = ring.AddComponent<platform::SpriteRenderer>();
    ringSprite.sprite = {art::HintRing, {kBoxWidth * 1.25f, kBoxHeight * 1.08f}};
    ringSprite.sortingOrder = -2;
    ring.SetActive(false);
    GameObject& marker = scene.CreateObject("HintMarker");
    auto& markerSprite = marker.AddComponent<platform::SpriteRenderer>();
    markerSprite.sprite = {art::HintMarker, {kBoxWidth * 0.8f, kBoxWidth * 0.8f}};
    markerSprite.sortingOrder = 45;
    marker.SetActive(false);
    auto& coach = playObj.AddComponent<PlayCoach>();
    coach.play = Ref<GamePlayController>(&play);
    coach.hintRing = Ref<GameObject>(&ring);
    coach.hintMarker = Ref<GameObject>(&marker);
    coach.markerRise = kTopBoxY + 0.6f;
    play.coach = Ref<PlayCoach>(&coach);

    // The tutorial's two points sit over the two boxes of the first level, above their tops.
    GameObject& overlay = scene.CreateObject("TutorialOverlay");
    GameObject& hand = scene.CreateObject("TutorialHand", &overlay);
    auto& handSprite = hand.AddComponent<platform::SpriteRenderer>();
    handSprite.sprite = {art::Hand, {0.9f, 0.9f}};
    handSprite.sortingOrder = 50;
    const float firstBoxX = -viewW / 2 + viewW / 3, secondBoxX = -viewW / 2 + 2 * viewW / 3;
    const float pointY = kRow1Y + 0.2f;
    GameObject& point0 = scene.CreateObject("TutorialPoint0", &overlay);
    point0.SetPosition({firstBoxX + 0.3f, pointY, 0});
    GameObject& point1 = scene.CreateObject("TutorialPoint1", &overlay);
    point1.SetPosition({secondBoxX + 0.3f, pointY, 0});
    hand.SetPosition(point0.position());

    GameObject& controllerObj = scene.CreateObject("GameController");
    auto& controller = controllerObj.AddComponent<GameController>();
    controller.gamePlayController = Ref<GamePlayController>(&play);
    controller.tutorialHand = Ref<GameObject>(&hand);
    controller.posList = {Ref<GameObject>(&point0), Ref<GameObject>(&point1)};
    controller.isTutorialLevel = SceneDesign::isTutorialLevel;

    // In the band between the moves line and the top of the highest boxes' tap areas (1541 on a
    // board of two rows), so that it lies over no box and leaves the banner the bottom; outlined
    // as the HUD's own texts are, at its smallest size (readable on the narrowest phone), and
    // under the panels that open over it. Two lines take the band's whole width: the banner's
    // picture, which keeps its proportions, would leave the text outside it.
    GameObject& notice = scene.CreateObject("SaveNotice");
    auto& noticeText = scene.CreateObject("SaveNoticeText", &notice).AddComponent<platform::Text>();
    noticeText.rect = {{540, 1603}, {980, 110}};
    noticeText.fontSize = 44;
    noticeText.order = 25;
    noticeText.text = SaveNotice::kText;
    notice.SetActive(false);
    auto& saveNotice = controllerObj.AddComponent<SaveNotice>();
    saveNotice.notice = Ref<GameObject>(&notice);

    scene.EndLoad();
}

}  // namespace game
