// The game's state as one JSON object.
#include "game/scene/state_report.hpp"

#include <cmath>
#include <vector>

#include "game/assist/play_coach.hpp"
#include "game/board/box.hpp"
#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/flow/game_manager.hpp"
#include "game/levels/data_controller.hpp"
#include "game/levels/graphic_controller.hpp"
#include "game/presentation/mimlet.hpp"
#include "game/persistence/saved_keys.hpp"
#include "game/scene/art.hpp"
#include "game/ui/gui_manager.hpp"
#include "game/ui/rating_review_manager.hpp"
#include "game/ui/save_notice.hpp"
#include "platform/store/store.hpp"
#include "platform/draw/camera.hpp"
#include "platform/core/log.hpp"
#include "platform/text/json_writer.hpp"
#include "platform/ui/ui.hpp"
#include "toolkit/game_helper.hpp"

namespace game {
namespace {
using platform::Json;
using platform::JsonWriter;

// World coordinates are floats; five decimals say all they hold without the noise of widening.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1e5) / 1e5; }

// The rule's reason for a refused tap, as the report and the screen reader name it.
const char* RefusalName(TapRefusal reason) {
    // Without a default label, a compiler that warns about enum switches can point out a reason
    // added later. None, and a value outside the enum, leave the switch and come back as "none".
    switch (reason) {
        case TapRefusal::EmptyBox: return "emptyBox";
        case TapRefusal::Full: return "full";
        case TapRefusal::SameBox: return "sameBox";
        case TapRefusal::OtherColour: return "otherColour";
        case TapRefusal::None: break;
    }
    return "none";
}

// The boxes on the screen, in board order. A cleared board's boxes stay on the list until the
// next build, back in the pool and out of sight: none of them is the player's.
std::vector<const Box*> BoxesOnBoard(const GamePlayController& play) {
    // The pointers are borrowed from the controller's list and hold only while those boxes live,
    // so use them at once. Skipped entries close up: with {null, A, B} and both boxes active, A
    // has index 0 here but 1 in GraphicController->Boxes. BoxScreenPoint counts by this list.
    std::vector<const Box*> on;
    for (const auto& ref : play.GraphicController->Boxes)
        if (ref && ref->gameObject().activeInHierarchy()) on.push_back(ref.Get());
    return on;
}

// The mirror's boxes have their places on the screen (`boxPlace`) instead of the world's.
void Boxes(JsonWriter& w, const GamePlayController& play, const BoxPlace* boxPlace) {
    w.BeginArray();
    for (const Box* on : BoxesOnBoard(play)) {
        const Box& box = *on;
        w.BeginObject();
        w.Key("pieces").BeginArray();
        // A slot without a piece is written as -1 instead of being left out, so each later id
        // keeps its place in the array, bottom first.
        for (const auto& piece : box.Mimlets().BottomUp()) w.Value(piece ? piece->id : -1);
        w.EndArray();
        // World coordinates are written only when no callback is given; with one, the box gets
        // whatever members the callback adds below.
        if (boxPlace == nullptr) {
            const platform::Vector3 p = box.gameObject().position();
            w.Key("x").Value(Rounded(p.x));
            w.Key("y").Value(Rounded(p.y));
            w.Key("z").Value(Rounded(p.z));
        }
        // The controller is tested first, so isDoneBox is asked only of a box that has one; a box
        // without one counts as not done.
        w.Key("done").Value(box.playController() && box.isDoneBox());
        // The box's object is still open here, so the callback must write whole key and value
        // pairs and close whatever it opens.
        if (boxPlace != nullptr) (*boxPlace)(w, box);
        w.EndObject();
    }
    w.EndArray();
}
}  // namespace

namespace {
// This reads the object's own switch, not its parents': a panel switched on under a hidden parent
// still counts as active. An unset reference counts as inactive.
bool Active(const platform::Ref<platform::GameObject>& o) { return o && o->activeSelf(); }

bool SaveNoticeShows(platform::Engine& engine) {
    const SaveNotice* notice = engine.scene().FindObjectOfType<SaveNotice>();
    return notice != nullptr && Active(notice->notice);
}

// Where a traced effect happened: the box and slot of the piece (or box) it played on.
std::pair<int, int> BoxAndSlot(const GamePlayController* play, const platform::TraceEvent& e) {
    // The lineage is searched for an entry that is one of the boards' boxes, comparing object
    // addresses only. {-1, -1} means there is no board or the effect played outside every box.
    if (play == nullptr) return {-1, -1};
    const auto& boxes = play->GraphicController->Boxes;
    for (std::size_t b = 0; b < boxes.size(); ++b) {
        if (!boxes[b]) continue;
        const platform::GameObject* boxObject = &boxes[b]->gameObject();
        for (std::size_t k = 0; k < e.lineage.size(); ++k) {
            if (e.lineage[k].Raw() != boxObject) continue;
            int slot = -1;
            // The entry just before the box is the link between it and the effect, and is looked
            // up among the box's targets. For a lineage {piece, target 2, box 3}, k is 2, entry 1
            // matches target 2, and the result is {3, 2}. When the box itself is entry 0 there is
            // nothing before it and the slot stays -1.
            if (k >= 1) {
                const auto& targets = boxes[b]->Targets();
                for (std::size_t s = 0; s < targets.size(); ++s)
                    if (targets[s].Raw() == e.lineage[k - 1].Raw()) slot = static_cast<int>(s);
            }
            return {static_cast<int>(b), slot};
        }
    }
    return {-1, -1};
}

// A template, so that one body serves whatever containers Held() and Take() return.
template <class Events>
void EventsJson(JsonWriter& w, const Events& held, const GamePlayController* play,
                const GUIManager* gui) {
    w.BeginArray();
    for (const auto& e : held) {
        w.BeginObject();
        switch (e.kind) {
            case platform::TraceKind::Sound: {
                // The trace holds the clip's name, and the report gives its index in soundList,
                // the same index GUIManager::Play uses: the click sound is 1. It stays -1 without
                // a GUIManager or a matching name; if two clips share a name, the later index
                // wins.
                int index = -1;
                if (gui != nullptr)
                    for (std::size_t i = 0; i < gui->soundList.size(); ++i)
                        if (gui->soundList[i].name == e.name) index = static_cast<int>(i);
                w.Key("type").Value("sound");
                w.Key("index").Value(index);
                w.Key("volume").Value(e.volume);
                break;
            }
            case platform::TraceKind::Vibration:
                w.Key("type").Value("vibrate");
                break;
            case platform::TraceKind::OpenAddress:
                w.Key("type").Value("open");
                w.Key("address").Value(e.name);
                break;
            case platform::TraceKind::Animation: {
                const auto [b, slot] = BoxAndSlot(play, e);
                w.Key("type").Value("animation");
                w.Key("box").Value(b);
                w.Key("slot").Value(slot);
                w.Key("name").Value(e.name);
                break;
            }
            // Particles and clips report the box alone, as the slot half of the pair is dropped.
            case platform::TraceKind::Particles:
                w.Key("type").Value("particles");
                w.Key("box").Value(BoxAndSlot(play, e).first);
                break;
            case platform::TraceKind::Clip:
                w.Key("type").Value("wrong");
                w.Key("box").Value(BoxAndSlot(play, e).first);
                break;
        }
        // Rounded to six decimals, so 1.23456789 is written as 1.234568.
        w.Key("time").Value(std::round(e.time * 1e6) / 1e6);
        w.EndObject();
    }
    w.EndArray();
}

void Events(JsonWriter& w, platform::Engine& engine, const GamePlayController* play,
            const GUIManager* gui, ReportReads reads) {
    // Anything but Peek takes the events and so removes them. Skip must therefore never reach this
    // function; AddInterface tests for it before calling.
    if (reads == ReportReads::Peek) EventsJson(w, engine.trace().Held(), play, gui);
    else EventsJson(w, engine.trace().Take(), play, gui);
}

void AddInterface(JsonWriter& w, platform::Engine& engine, const GamePlayController* play,
                  ReportReads reads, bool full) {
    // Each of these four can be null, and every use below allows for it: some members are then
    // left out, while the panels are all written as false.
    GUIManager* gui = GUIManager::ExistingInstance();
    RatingReviewManager* rating = RatingReviewManager::ExistingInstance();
    GameManager* gm = GameManager::ExistingInstance();
    GameController* gc = GameController::Ins.Get();
    if (gui != nullptr) {
        w.Key("caption").Value(gui->levelText ? gui->levelText->text : "");
        // The key "sound" has two shapes: an object with the switch and each source's volume in
        // the full report, a plain boolean in the mirror's. A reader of one cannot read the other
        // unchanged.
        if (full) {
            w.Key("rewindText").Value(gui->rewindText ? gui->rewindText->text : "");
            w.Key("sound").BeginObject();
            w.Key("on").Value(gui->isSoundTurnOn);
            w.Key("volumes").BeginArray();
            // An unset source is written as volume 0, which keeps the array in step with allSound.
            for (const auto& s : gui->allSound) w.Value(s ? s->volume : 0.0f);
            w.EndArray();
            w.EndObject();
        } else {
            w.Key("sound").Value(gui->isSoundTurnOn);  // the mirror's: on or not
        }
        w.Key("vibrate").Value(gui->canVibrate);
        if (full) {
            w.Key("icons").BeginObject();
            w.Key("sound").Value(gui->soundImg ? gui->soundImg->sprite.name : "");
            w.Key("vibrate").Value(gui->vibrateImg ? gui->vibrateImg->sprite.name : "");
            w.EndObject();
            // The stars the winning panel shows lit at this moment: they light one by one.
            w.Key("starsLit").Value(Active(gui->winningCanvasPanel) && gui->starReveal ? gui->starReveal->Lit() : 0);
        }
    }
    // The GameManager only decides whether the member appears. The number comes from the store,
    // with kDefaultRewinds standing in while nothing is saved.
    if (gm != nullptr)
        w.Key("rewinds").Value(engine.store().GetInt(keys::Rewind, keys::kDefaultRewinds));
    w.Key("panels").BeginObject();
    w.Key("menu").Value(gui != nullptr && Active(gui->menuPanel));
    w.Key("winning").Value(gui != nullptr && Active(gui->winningCanvasPanel));
    w.Key("video").Value(gui != nullptr && Active(gui->videoGO));
    w.Key("rating").Value(rating != nullptr && Active(rating->ratingReviewPanel));
    w.Key("sorry").Value(rating != nullptr && Active(rating->sorryReviewPanel));
    w.Key("stuck").Value(gui != nullptr && Active(gui->stuckBanner));
    w.Key("saveNotice").Value(SaveNoticeShows(engine));
    w.EndObject();
    if (full) {
        w.Key("hand").BeginObject();
        if (gc != nullptr && gc->tutorialHand) {
            const platform::Vector3 p = gc->tutorialHand->position();
            w.Key("exists").Value(true);
            w.Key("x").Value(Rounded(p.x));
            w.Key("y").Value(Rounded(p.y));
        } else {
            w.Key("exists").Value(false);
        }
        w.EndObject();
    }
    // The index counts in the full GraphicController->Boxes list, hidden and unset entries
    // included, as the box numbers of the events do. It stays empty when no box is picked up.
    std::optional<int> selected;
    if (play != nullptr && play->currentBox) {
        const auto& boxes = play->GraphicController->Boxes;
        for (std::size_t b = 0; b < boxes.size(); ++b)
            if (boxes[b] == play->currentBox) selected = static_cast<int>(b);
    }
    w.Key("selected").Value(selected);
    // The last refused tap on this board: {box, reason, count}, or null.
    std::optional<int> refusedBox;
    // A refusal whose box is no longer on the list finds no index, so it is reported as null, just
    // like no refusal at all.
    if (play != nullptr && play->lastRefused.box) {
        const auto& boxes = play->GraphicController->Boxes;
        for (std::size_t b = 0; b < boxes.size(); ++b)
            if (boxes[b] == play->lastRefused.box) refusedBox = static_cast<int>(b);
    }
    if (refusedBox) {
        w.Key("refused").BeginObject();
        w.Key("box").Value(*refusedBox);
        w.Key("reason").Value(RefusalName(play->lastRefused.reason));
        w.Key("count").Value(play->lastRefused.count);
        w.EndObject();
    } else {
        w.Key("refused").Null();
    }
    // With Skip the key itself is left out, so a reader can tell "not listed" from an empty array.
    // Otherwise the key is written first, as Events' argument, and the array follows as its value.
    if (reads != ReportReads::Skip) Events(w.Key("events"), engine, play, gui, reads);
}

// The report's members into `w`'s open object; with `mirror`, only those the accessible mirror
// reads, its boxes placed on the screen by it. Made twice, so that an engine that only mirrors
// (the browser's release build) carries none of the rest.
template <bool full>
void ReportFields(JsonWriter& w, platform::Engine& engine, ReportReads reads, const BoxPlace* mirror) {
    // Without a GameController, or with one that has no play controller, the board's members are
    // left out, but the interface members are still written.
    GameManager* gm = GameManager::ExistingInstance();
    GameController* gc = GameController::Ins.Get();
    GamePlayController* play = gc != nullptr ? gc->gamePlayController.Get() : nullptr;
    // Levels count from 0 here, while the caption adds one: level 0 goes with the caption "Level
    // 1".
    w.Key("level").Value(gm != nullptr ? std::optional<int>(gm->currentLevel) : std::nullopt);
    if (play != nullptr) {
        // `full` is a template constant, so the untaken branch can be dropped from each of the two
        // versions, though it must still compile in both.
        if (full) w.Key("numberCols").Value(play->numberCols);
        w.Key("maxCols").Value(play->maxCols);
        w.Key("maxValueCols").Value(play->maxValueCols);
        if (full) {
            w.Key("numberColors").Value(play->numberColors);
            w.Key("numberRows").Value(play->numberRows);
            w.Key("maxBoxPerRow").Value(play->maxBoxPerRow);
        }
        Boxes(w.Key("boxes"), *play, mirror);
        if (full) {
            const GraphicController& g = *play->GraphicController;
            // 1 means the background shows the last sprite of the list, 0 anything else. The list
            // is tested for being empty before back() is called, which is undefined on an empty
            // vector.
            w.Key("background").Value(g.background && !g.backgroundList.empty() &&
                                              g.background->sprite == g.backgroundList.back()
                                          ? 1
                                          : 0);
            // The edges are worked out only when there is a main camera; without one the key is
            // missing rather than null.
            if (engine.mainCamera() != nullptr) {
                const BoardEdges e = DataController::Edges();
                w.Key("edges").BeginObject();
                w.Key("L").Value(Rounded(e.L));
                w.Key("W").Value(Rounded(e.W));
                w.Key("Z").Value(Rounded(e.Z));
                w.EndObject();
            }
            // The three anchors are read without a test, so a full report needs them set on the
            // GraphicController whenever there is a play controller.
            w.Key("anchors").BeginObject();
            w.Key("posRow1").Value(Rounded(g.posRow1->position().y));
            w.Key("posRow1_2").Value(Rounded(g.posRow1_2->position().y));
            w.Key("posRow2_2").Value(Rounded(g.posRow2_2->position().y));
            w.EndObject();
            w.Key("history").Value(play->movementSaveStack.Count());
            w.Key("isPeeking").Value(play->IsPeeking());
            w.Key("randomList").BeginArray();
            for (const int id : play->DataController->randomList) w.Value(id);
            w.EndArray();
        }
        const DataController& data = *play->DataController;
        w.Key("moves").Value(play->movesMade);
        w.Key("par").Value(data.par);
        w.Key("stars").Value(play->lastStars);
        if (full) w.Key("redeals").Value(data.redeals);
        // The coach is optional. Without one, the hint and the way out are null and `winnable` is
        // an empty value, not false: "not known" stays apart from "cannot be won".
        const PlayCoach* coach = play->coach.Get();
        const auto hint = coach != nullptr ? coach->hint() : std::nullopt;
        if (hint) {
            w.Key("hint").BeginObject();
            w.Key("from").Value(hint->from);
            w.Key("to").Value(hint->to);
            w.EndObject();
        } else {
            w.Key("hint").Null();
        }
        if (full) {
            w.Key("winnable").Value(coach != nullptr ? coach->winnable() : std::nullopt);
            // Only ExtraBox has a name of its own; every other value is written as
            // "rewindOrReplay", so a way added to WayOut needs its own case here.
            const auto way = coach != nullptr ? coach->wayOut() : std::nullopt;
            if (way)
                w.Key("wayOut").Value(*way == WayOut::ExtraBox ? "extraBox" : "rewindOrReplay");
            else
                w.Key("wayOut").Null();
        }
    }
    if (full) w.Key("isAddBox").Value(gm != nullptr && gm->isAddBox);
    AddInterface(w, engine, play, reads, full);
    // The mirror's fields end here. What follows, the log included, belongs to the full report
    // alone.
    if (!full) return;
    w.Key("isTutorialLevel").Value(gc != nullptr && gc->isTutorialLevel);
    if (reads != ReportReads::Skip) {
        // `auto` makes this a list of its own, so the loop does not depend on the log's storage
        // while it writes.
        const auto entries =
            reads == ReportReads::Peek ? platform::Log::Entries() : platform::Log::Take();
        w.Key("log").BeginArray();
        for (const auto& entry : entries) {
            w.BeginObject();
            w.Key("kind").Value(platform::ToString(entry.kind));
            w.Key("text").Value(entry.text);
            w.EndObject();
        }
        w.EndArray();
    }
    w.Key("time").Value(engine.time().time);
}
}  // namespace

// ReportFields writes members only, so the enclosing object is opened and closed here.
std::string StateReportText(platform::Engine& engine, ReportReads reads) {
    JsonWriter w;
    w.BeginObject();
    ReportFields<true>(w, engine, reads, nullptr);
    w.EndObject();
    return w.Text();
}

// The caller owns the enclosing object and must have opened it; it may add members of its own
// before closing it. Passing the callback's address is what makes Boxes leave out the world
// coordinates.
void MirrorFields(platform::JsonWriter& w, platform::Engine& engine, const BoxPlace& boxPlace) {
    ReportFields<false>(w, engine, ReportReads::Skip, &boxPlace);
}

// Take has its effect here too: a second call lists only the log entries and events that came
// after the first.
platform::Json StateReport(platform::Engine& engine, ReportReads reads) {
    // Read through a view, as the store reads its document: one parser in the engine, not two.
    const std::string text = StateReportText(engine, reads);
    return platform::ParseJson(text);
}

std::optional<platform::Vector2> BoxScreenPoint(platform::Engine& engine, int i) {
    GameController* gc = GameController::Ins.Get();
    platform::Camera* camera = engine.mainCamera();
    if (gc == nullptr || camera == nullptr || !gc->gamePlayController) return std::nullopt;
    const auto boxes = BoxesOnBoard(*gc->gamePlayController);
    // The range is tested while i is still signed: -1 converted to std::size_t would become a huge
    // index.
    if (i < 0 || i >= static_cast<int>(boxes.size())) return std::nullopt;
    const platform::Vector3 s =
        camera->WorldToScreenPoint(boxes[static_cast<std::size_t>(i)]->gameObject().position());
    // The depth in s.z is dropped, leaving the pixel position.
    return platform::Vector2{s.x, s.y};
}

std::optional<platform::Vector2> ButtonScreenPoint(platform::Engine& engine, std::string_view handlerName) {
    // The strict > keeps the earlier button when orders are equal: with matching buttons of orders
    // 1, 3 and 3, the second is chosen. A match by handler and a match by object name count alike.
    const platform::Button* target = nullptr;
    for (const platform::Button* b : engine.scene().FindObjectsOfType<platform::Button>())
        if (b->onClick.IsBoundTo(handlerName) || b->gameObject().name() == handlerName)
            if (target == nullptr || b->order > target->order) target = b;
    if (target == nullptr) return std::nullopt;
    return engine.ScreenPoint(target->rect.center);
}

}  // namespace game
