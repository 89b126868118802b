// A random player taps through many levels of every generator; the board's books must balance.
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <utility>

#include "game/assist/solver.hpp"
#include "game/ui/save_notice.hpp"
#include "platform/draw/camera.hpp"
#include "platform/ui/ui.hpp"
#include "support/game_fixture.hpp"

namespace {
using testing_support::GameFixture;

class Bot : public GameFixture {
protected:
    std::map<int, int> ColourCounts() {
        std::map<int, int> counts;
        for (int i = 0; i < boxCount(); ++i)
            for (int id : pieces(i)) ++counts[id];
        return counts;
    }
    // Every piece in exactly one box, no box over capacity.
    void CheckBooks(const std::map<int, int>& expected, const std::string& where) {
        std::map<const game::Mimlet*, int> seen;
        for (int i = 0; i < boxCount(); ++i) {
            ASSERT_LE(box(i).Mimlets().Count(), play().maxValueCols) << where;
            for (const auto& m : box(i).Mimlets()) ++seen[m.Get()];
        }
        for (const auto& [m, n] : seen) ASSERT_EQ(n, 1) << where;
        ASSERT_EQ(ColourCounts(), expected) << where;
    }
    void PlayRandomly(int level, std::uint32_t seed, int taps) {
        // As the replay button does: a fresh board of that level, with an empty history.
        manager().currentLevel = level;
        play().Replay();
        Frame(2);
        const auto expected = ColourCounts();
        std::mt19937 rng(seed);
        for (int t = 0; t < taps && manager().currentLevel == level; ++t) {
            const int i = static_cast<int>(rng() % static_cast<std::uint32_t>(boxCount()));
            box(i).OnPointerDown();
            if (t % 8 == 0) Frame();
            CheckBooks(expected, "level " + std::to_string(level) + " tap " + std::to_string(t));
            if (rng() % 13 == 0 && play().movementSaveStack.Count() > 0) play().RewindPlay();
        }
    }
};

TEST_F(Bot, TwoHundredLevelsOfEachGeneratorKeepTheirBooks) {
    StartAtLevel(1);
    manager().numberRewinds(1000000);
    for (int k = 0; k < 200; ++k) {
        engine->random().SetSeed(static_cast<std::uint64_t>(k));
        PlayRandomly(1 + k % 29, static_cast<std::uint32_t>(k), 60);
        PlayRandomly(30 + k % 20, static_cast<std::uint32_t>(k + 1000), 60);
        PlayRandomly(50 + k, static_cast<std::uint32_t>(k + 2000), 60);
        if (HasFatalFailure()) return;
    }
}

}  // namespace

// A player who presses anything that shows, at any moment: boxes and every showing button,
// with one frame, a few frames or a whole win delay between presses. Presses go through the
// engine's input as a finger's would. After every frame the board must hold exactly what was
// dealt, no Movement or lift may refer to a piece that has left the board, and the level only
// rises, by one, on a tap.
class AdversarialBot : public GameFixture {
protected:
    // The HUD's buttons; every panel draws above them.
    static constexpr int kHudOrder = 10;
    struct Books {
        long presses = 0;
        long frames = 0;
        long wins = 0;
        long violations = 0;
    };

    bool OnBoard(const game::Box& b) {
        return b.gameObject().activeInHierarchy() && !b.gameObject().IsDestroyed();
    }
    bool OnBoard(const game::Mimlet& m) {
        for (const auto& b : graphic().Boxes)
            if (b && OnBoard(*b))
                for (const auto& piece : b->Mimlets())
                    if (piece.Get() == &m) return true;
        return false;
    }
    std::map<int, int> Dealt() {
        std::map<int, int> counts;
        for (const auto& stack : data().listCols)
            for (int id : stack.BottomUp()) ++counts[id];
        return counts;
    }

    // Empty when the board is sound; otherwise what is wrong.
    std::string Check() {
        int showing = 0;
        std::map<int, int> counts;
        std::map<const game::Mimlet*, int> seen;
        for (const auto& b : graphic().Boxes) {
            if (!b || !OnBoard(*b)) continue;
            ++showing;
            if (b->Mimlets().Count() > play().maxValueCols) return "a box over capacity";
            for (const auto& m : b->Mimlets()) {
                ++seen[m.Get()];
                ++counts[m->id];
            }
        }
        for (const auto& [m, n] : seen)
            if (n != 1) return "a piece in two boxes";
        // Every showing box is on the board list: no stray box can take a piece.
        int boxesInScene = 0;
        for (auto* b : engine->scene().FindObjectsOfType<game::Box>()) {
            (void)b;
            ++boxesInScene;
        }
        if (boxesInScene != showing) return "a showing box that is not on the board list";
        if (showing > 0 && counts != Dealt()) return "colour counts differ from the deal";
        for (const auto& move : play().movementSaveStack) {
            if (!move.mimlet || !OnBoard(*move.mimlet)) return "a move refers to a piece off the board";
            if (!move.currentBox || !OnBoard(*move.currentBox) || !move.targetBox ||
                !OnBoard(*move.targetBox))
                return "a move refers to a box off the board";
        }
        if (play().IsPeeking()) {
            if (!play().currentBox || !OnBoard(*play().currentBox)) return "a lift from a box off the board";
            if (!play().selectedMimlet || !OnBoard(*play().selectedMimlet))
                return "a lifted piece off the board";
        }
        return {};
    }

    // What a won level holds from its winning drop until the next level is dealt.
    struct WonLevel {
        std::vector<std::vector<int>> boxes;
        int rewinds = 0;
    };
    std::vector<std::vector<int>> ShowingPieces() {
        std::vector<std::vector<int>> boxes;
        for (const auto& b : graphic().Boxes) {
            if (!b || !OnBoard(*b)) continue;
            boxes.emplace_back();
            for (const auto& m : b->Mimlets().BottomUp()) boxes.back().push_back(m->id);
        }
        return boxes;
    }
    // Empty while the won level is left alone: its board as won (or cleared), no rewind spent
    // or refilled, and the extra box kept for the next level.
    std::string CheckWonLevel(const WonLevel& won) {
        const auto now = ShowingPieces();
        if (!now.empty() && now != won.boxes) return "the won board changed before the next level";
        if (manager().numberRewinds() != won.rewinds) return "rewinds changed after a win";
        if (manager().isAddBox) return "the extra box was spent after a win";
        return {};
    }

    platform::Vector2 ScreenPointOf(const game::Box& b) {
        const platform::Vector3 s =
            engine->mainCamera()->WorldToScreenPoint(b.gameObject().position());
        return {s.x, s.y};
    }

    // The box that takes the board one step along an optimal way to a win: the lift of its
    // first move, its drop when that piece is the one lifted, or the lifted box itself (a drop
    // refused) when another piece is up. -1 when the solver gives up.
    int TowardsAWin(const std::vector<game::Box*>& boxes) {
        game::Puzzle puzzle;
        puzzle.capacity = play().maxValueCols;
        puzzle.boxesToComplete = play().maxCols;
        int lifted = -1;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            puzzle.boxes.push_back(game::ColoursOf(*boxes[i]));
            if (play().IsPeeking() && play().currentBox.Get() == boxes[i]) lifted = static_cast<int>(i);
        }
        game::SolveLimits limits;
        limits.maxStates = 200000;
        const game::SolveResult r = game::Solve(puzzle, limits);
        if (r.moves.empty()) return lifted;
        if (lifted < 0) return r.moves[0].from;
        return r.moves[0].from == lifted ? r.moves[0].to : lifted;
    }

    // More to look at after every frame, and what to change between presses.
    std::function<std::string()> alsoCheck;
    std::function<void()> betweenPresses;

    void Run(std::uint64_t seed, long presses, Books& books) {
        std::mt19937_64 rng(seed);
        auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
        const bool trace = std::getenv("MIMLET_BOT_TRACE") != nullptr;
        int level = manager().currentLevel;
        std::optional<WonLevel> won;
        for (long p = 0; p < presses; ++p) {
            bool tappedBox = false;
            std::vector<game::Box*> boxes;
            for (const auto& b : graphic().Boxes)
                if (b && OnBoard(*b)) boxes.push_back(b.Get());
            const auto buttons = engine->scene().FindObjectsOfType<platform::Button>();
            // An open panel covers the boxes: press on it, mostly where its buttons are.
            bool panelOpen = false;
            for (const platform::Button* b : buttons) panelOpen = panelOpen || b->order > kHudOrder;
            const std::size_t kind = panelOpen ? 19 : pick(20);
            // Mostly towards a win, so that every win's windows are reached; else anywhere.
            int target = -1;
            if (!boxes.empty() && kind < 18) target = TowardsAWin(boxes);
            if (!boxes.empty() && (target >= 0 || kind < 19)) {
                if (target < 0) target = static_cast<int>(pick(boxes.size()));
                const platform::Vector2 at =
                    ScreenPointOf(*boxes.at(static_cast<std::size_t>(target)));
                engine->Press(at.x, at.y);
                tappedBox = true;
                if (trace) std::printf("press %ld: box %d\n", p, target);
            } else if (!buttons.empty()) {
                const platform::Button& b = *buttons[pick(buttons.size())];
                const platform::Vector2 at = engine->ScreenPoint(b.rect.center);
                engine->Press(at.x, at.y);
                if (trace) std::printf("press %ld: %s\n", p, b.gameObject().name().c_str());
            }
            ++books.presses;
            if (betweenPresses) betweenPresses();
            // One frame (the frame after a Replay), a few, or past a win's two seconds.
            const std::size_t r = pick(20);
            const int frames = r < 12 ? 1 : r < 19 ? 2 + static_cast<int>(pick(30)) : 125;
            if (trace) std::printf("  %d frames\n", frames);
            for (int f = 0; f < frames; ++f) {
                engine->Tick(1.0 / 60);
                ++books.frames;
                std::string fault = Check();
                if (fault.empty() && alsoCheck) fault = alsoCheck();
                if (!play().LevelWonPending())
                    won.reset();
                else if (!won)
                    won = WonLevel{ShowingPieces(), manager().numberRewinds()};
                else if (fault.empty())
                    fault = CheckWonLevel(*won);
                const int now = manager().currentLevel;
                const bool levelOk = now == level || (now == level + 1 && tappedBox && f == 0);
                if (now != level) ++books.wins;
                level = now;
                if (!fault.empty() || !levelOk) {
                    if (books.violations++ < 5)
                        ADD_FAILURE() << (fault.empty() ? "the level changed without a win" : fault)
                                      << " (seed " << seed << ", press " << p << ", level " << now
                                      << ")";
                }
            }
        }
    }
};

TEST_F(AdversarialBot, PressesAtAnyMomentNeverChangeWhatTheBoardHolds) {
    // MIMLET_BOT_PRESSES runs it longer by hand, MIMLET_BOT_SEED from other seeds.
#if defined(__SANITIZE_ADDRESS__)
    long presses = 2000;
#else
    long presses = 8000;
#endif
    std::uint64_t first = 1;
    if (const char* env = std::getenv("MIMLET_BOT_PRESSES")) presses = std::atol(env);
    if (const char* env = std::getenv("MIMLET_BOT_SEED")) first = std::strtoull(env, nullptr, 10);
    Books books;
    for (std::uint64_t seed = first; seed < first + 4; ++seed) {
        store.SetInt("Level", static_cast<int>(seed * 17 % 60));
        Start(testing_support::ShippedTables(), seed);
        manager().numberRewinds(1000000);
        Run(seed, presses / 4, books);
    }
    std::printf("bot: %ld presses, %ld frames, %ld wins, %ld violations\n", books.presses,
                books.frames, books.wins, books.violations);
    EXPECT_EQ(books.violations, 0);
}

namespace {
using Op = platform::MemoryMedium::Operation;
}

// The same player on a device whose storage refuses writes at random moments and takes them
// again later. After every frame: the notice shows exactly while saving fails (from the frame
// after a save fails to the frame after one works), the level on the device never goes back, and
// while saving works the device holds the level the game has reached.
TEST_F(AdversarialBot, StorageThatFailsAtRandomMomentsIsShownAndNeverCostsAWin) {
#if defined(__SANITIZE_ADDRESS__)
    long presses = 600;
#else
    long presses = 2000;
#endif
    if (const char* env = std::getenv("MIMLET_BOT_PRESSES")) presses = std::atol(env);
    std::mt19937_64 faults(11);
    bool refusing = false;
    bool failingBefore = false;
    int onDevice = 0;
    int failures = 0;
    betweenPresses = [&] {
        if (faults() % 8 != 0) return;
        refusing = !refusing;
        failures += refusing ? 1 : 0;
        medium.Fail(Op::WriteValues, refusing ? -1 : 0);
    };
    alsoCheck = [&]() -> std::string {
        const game::SaveNotice* notice = engine->scene().FindObjectOfType<game::SaveNotice>();
        const bool shown = notice != nullptr && notice->notice && notice->notice->activeSelf();
        const bool failing = store.SaveFailing();
        // A save inside the frame's presses (a rewind saves at once) comes before the notice
        // looks, so the notice may follow either.
        const bool before = std::exchange(failingBefore, failing);
        if (shown != before && shown != failing) {
            return shown ? "the notice shows while saving works" : "no notice while saving fails";
        }
        const int saved = platform::Store(medium).GetInt("Level");
        if (saved < onDevice) return "the level on the device went back";
        onDevice = saved;
        if (!failing && saved != store.GetInt("Level")) return "a level reached is not on the device";
        return {};
    };
    Books books;
    store.SetInt("Level", 3);
    Start(testing_support::ShippedTables(), 5);
    manager().numberRewinds(1000000);
    onDevice = platform::Store(medium).GetInt("Level");
    Run(5, presses, books);
    std::printf("bot: %ld presses, %ld frames, %ld wins, %d spells of refused writes, %ld violations\n",
                books.presses, books.frames, books.wins, failures, books.violations);
    EXPECT_GT(books.wins, 0);
    EXPECT_GT(failures, 0);
    EXPECT_EQ(books.violations, 0);
}
