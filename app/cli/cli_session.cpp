// A headless run of the game driven by script lines.
#include "app/cli/cli_session.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string_view>

#include "game/board/game_play_controller.hpp"
#include "game/flow/game_controller.hpp"
#include "game/levels/data_controller.hpp"
#include "game/scene/game_run.hpp"
#include "game/scene/gameplay_scene.hpp"
#include "game/scene/state_report.hpp"
#include "game/ui/gui_manager.hpp"
#include "game/ui/rating_review_manager.hpp"
#include "platform/text/content.hpp"
#include "platform/text/json.hpp"
#include "platform/core/log.hpp"
#include "platform/native/file_medium.hpp"

namespace cli {
namespace {
using platform::Json;

// A line the session cannot run. Its text is kept whole, for a message that quotes script
// text holding a NUL byte would end there as a C string.
class UsageError : public std::runtime_error {
public:
    // RunLine reports this type through text(); main prints what(), which is enough there, as
    // command-line arguments are C strings and hold no NUL.
    explicit UsageError(const std::string& text) : std::runtime_error(text), text_(text) {}
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Every output line is written here. A script is whatever bytes its file holds, and they come
// back out in error messages and stored strings: bytes that are not UTF-8 are written as U+FFFD,
// so that each line is valid JSON and writing it can never end the script.
void WriteLine(std::ostream& out, const Json& line) {
    // An indent of -1 keeps the value on one line, and dump escapes line breaks inside strings, so
    // one call gives exactly one output line.
    out << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

// Script text quoted in a message, cut short so that an error line stays one readable line.
std::string Shown(std::string_view text) {
    constexpr std::size_t kLongest = 80;
    // The limit counts bytes, not characters; text of exactly 80 bytes comes back whole.
    if (text.size() <= kLongest) return std::string(text);
    // Back to the start of the character the cut would split; a UTF-8 character is at most
    // four bytes, and a longer run of continuation bytes is no character to keep whole.
    std::size_t cut = kLongest;
    while (cut > kLongest - 3 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    // The cut lies between 77 and 80, so the result is at most 83 bytes with its dots. For a
    // three-byte character at bytes 79 to 81, text[80] is a continuation byte, cut steps back to
    // 79 and the character is dropped whole.
    return std::string(text.substr(0, cut)) + "...";
}

// A '#' starts a comment even inside a word, and there is no quoting: "store-set a string b#c"
// gives four words, the last being "b". Any whitespace separates, so the carriage return of a CRLF
// script vanishes too. A blank or comment-only line gives an empty list, which RunLine must catch
// before Execute reads the first word.
std::vector<std::string> Words(const std::string& line) {
    std::string text = line;
    if (auto hash = text.find('#'); hash != std::string::npos) text.erase(hash);
    std::istringstream s(text);
    std::vector<std::string> words;
    for (std::string w; s >> w;) words.push_back(w);
    return words;
}

// Accepts text only if stod consumed all of it: "12x" parses as 12 but uses 2 of 3 characters and
// is refused. The finite test is needed because stod also reads "inf" and "nan".
double Number(const std::string& text, const char* what) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || !std::isfinite(value))
        throw UsageError(std::string(what) + " must be a number: " + Shown(text));
    return value;
}

// Goes through a double, which holds every 32-bit integer exactly, so "5.0" and "1e3" pass while
// "2.5" fails the floor test. The range is tested before the cast, because casting a double
// outside int's range is undefined.
int Integer(const std::string& text, const char* what) {
    const double v = Number(text, what);
    if (v != std::floor(v) || v < -2147483648.0 || v > 2147483647.0)
        throw UsageError(std::string(what) + " must be a 32-bit integer: " + Shown(text));
    return static_cast<int>(v);
}

// Reads the bytes unchanged, in binary mode. A file that does not open raises UsageError, so a bad
// levels folder becomes an error line for the start command and the session goes on.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw UsageError("cannot read " + path);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The value under `key` with the type it was stored with, or null.
Json StoredValue(const platform::Store& store, const std::string& key) {
    // A missing key gives JSON null instead of a getter's default, so a script can tell "not
    // stored" from a stored 0, false or empty string.
    if (!store.HasKey(key)) return nullptr;
    if (auto type = store.TypeOf(key)) {
        switch (*type) {
            case platform::Store::ValueType::Int: return store.GetInt(key);
            case platform::Store::ValueType::Bool: return store.GetBool(key);
            case platform::Store::ValueType::String: return store.GetString(key);
        }
    }
    return nullptr;
}
}  // namespace

// Options may come in any order, and a repeated one overrides the earlier; those not given keep
// the defaults of Options.
Options ParseOptions(const std::vector<std::string>& args) {
    Options o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i on to the following argument, so the loop does not read the value as an option.
        // Whatever follows is taken: "--store --seed" makes "--seed" the path.
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(a + " needs a value");
            return args[++i];
        };
        if (a == "--store") {
            o.storePath = value();
        } else if (a == "--levels") {
            o.levelsDir = value();
        } else if (a == "--content") {
            o.contentDir = value();
        } else if (a == "--seed") {
            const std::string& v = value();
            std::size_t used = 0;
            // Not read through Number: the seed has 64 bits, and a double holds whole numbers
            // exactly only up to 2^53.
            unsigned long long seed = 0;
            try {
                seed = std::stoull(v, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stoull accepts a minus sign and wraps the value round, so a leading '-' is refused
            // by its character. Empty text needs its own test, as used and the size are both 0
            // there.
            if (used != v.size() || v.empty() || v[0] == '-') throw UsageError("--seed needs a non-negative integer");
            o.seed = seed;
        } else if (a == "--screen") {
            const std::string& v = value();
            // Splits at the first 'x': "1080x1920" gives 1080 and 1920. In "10x20x30" the second
            // part is "20x30", which Integer refuses.
            const auto x = v.find('x');
            if (x == std::string::npos) throw UsageError("--screen needs WxH, such as 1080x1920");
            o.screenWidth = Integer(v.substr(0, x), "screen width");
            o.screenHeight = Integer(v.substr(x + 1), "screen height");
            if (o.screenWidth < 1 || o.screenHeight < 1 || o.screenWidth > 16384 || o.screenHeight > 16384)
                throw UsageError("--screen sizes must be between 1 and 16384");
        } else {
            throw UsageError("unknown option " + a);
        }
    }
    return o;
}

Session::Session(Options options) : options_(std::move(options)) {
    // The game's content folder: the shipped assets unless another folder is given.
    platform::Content::SetRoot(std::filesystem::path(options_.contentDir.value_or(MIMLET_ASSETS_DIR)));
    // Without a path, stored values last only as long as the session, though they do survive a
    // quit and a new start within it.
    if (options_.storePath)
        medium_ = std::make_unique<platform::FileMedium>(*options_.storePath);
    else
        medium_ = std::make_unique<platform::MemoryMedium>();
    // The members are declared medium, store, engine and are destroyed in reverse. The engine,
    // which receives a pointer to the store, must go first, so keep that order in the header.
    store_ = std::make_unique<platform::Store>(*medium_);
}

Session::~Session() = default;

// Level tables are read on the first start and kept, so later starts do not see changes to the CSV
// files. If reading fails, tables_ stays empty and engine_ untouched, and the next start tries
// again.
void Session::Start() {
    if (!tables_) {
        if (options_.levelsDir) {
            const std::string firstName = *options_.levelsDir + "/first_levels.csv";
            const std::string randomName = *options_.levelsDir + "/random_levels.csv";
            tables_ = game::ReadLevelTables(ReadFile(firstName), firstName, ReadFile(randomName),
                                            randomName, game::SceneDesign::maxValueCols);
        } else {
            tables_ = game::BuiltinLevelTables();
        }
    }
    // A start after a quit is a new run of the game on the same store.
    engine_.reset();
    // The reset comes first because a plain assignment would build the new run while the old one
    // still lived, and Call finds the game through the shared GameController::Ins. If StartRun
    // throws, engine_ stays null and the commands report a game not started. Every start passes
    // the same seed option.
    engine_ = game::StartRun(*tables_, {.store = store_.get(),
                                        .seed = options_.seed,
                                        .screen = {options_.screenWidth, options_.screenHeight}});
    // Runs the first frame at once, so that a state or tap on the next script line meets a scene
    // that has already ticked.
    engine_->Tick(kFrame);
}

// Guards the commands that act on a running game. A quit engine is kept rather than destroyed,
// hence the second test; the state command skips it so that the final state can still be read.
void Session::RequireStarted() const {
    if (!engine_) throw UsageError("the game has not started: use start first");
    if (engine_->HasQuit()) throw UsageError("the game has quit: use start for a new run");
}

// Runs an operation directly on the controllers, past the interface. Unlike Click and CallHandler
// it ticks no frame afterwards, so effects that need one appear only after a wait.
void Session::Call(const std::string& name, std::ostream& out) {
    game::GameController* gc = game::GameController::Ins.Get();
    if (gc == nullptr || !gc->gamePlayController) throw UsageError("there is no play controller");
    game::GamePlayController& play = *gc->gamePlayController;
    game::DataController& data = *play.DataController;
    // Built anew on each call because the lambdas hold references to this run's controllers; a
    // static map would keep dangling ones after a new start.
    const std::map<std::string, std::function<Json()>> operations = {
        {"isWinning", [&] { return Json(play.isWinning()); }},
        {"LoadMap", [&] { data.LoadMap(); return Json(); }},
        {"GenarateDataMap", [&] { data.GenarateDataMap(); return Json(); }},
        {"GenarateRandomDataMap", [&] { data.GenarateRandomDataMap(); return Json(); }},
        {"GenarateRandomMap", [&] { data.GenarateRandomMap(); return Json(); }},
        {"setUpRandomList", [&] { data.setUpRandomList(); return Json(); }},
        {"availableRandomList", [&] { return Json(data.availableRandomList()); }},
        {"SetBackground", [&] { data.SetBackground(play.numberCols); return Json(); }},
        {"AddOneBox", [&] { play.AddOneBox(); return Json(); }},
        {"isCancelHandle", [&] { return Json(play.isCancelHandle()); }},
        {"SaveLastMove", [&] { play.SaveLastMove(); return Json(); }},
        {"ResetPeeking", [&] { play.ResetPeeking(); return Json(); }},
        {"RewindPlay", [&] { play.RewindPlay(); return Json(); }},
        {"Winning", [&] { play.Winning(); return Json(); }},
        {"NextLevel", [&] { play.NextLevel(); return Json(); }},
        {"Replay", [&] { play.Replay(); return Json(); }},
    };
    auto it = operations.find(name);
    if (it == operations.end()) throw UsageError("no operation named " + Shown(name));
    const Json result = it->second();
    // Operations without a result return a null Json and print nothing; a false from isWinning is
    // not null and is printed.
    if (!result.is_null()) WriteLine(out, Json{{"call", name}, {"result", result}});
}

// Some names, such as Replay and NextLevel, also exist in Call; here they run the interface
// manager's handler, not the play controller's method.
void Session::CallHandler(const std::string& name) {
    using G = game::GUIManager;
    using R = game::RatingReviewManager;
    // Member pointers are tied to no object, so unlike the map in Call these can be static; the
    // manager is looked up at each call and is therefore the current run's.
    static const std::map<std::string, void (G::*)()> gui = {
        {"SetDefaultGUI", &G::SetDefaultGUI}, {"ActivatingMenu", &G::ActivatingMenu},
        {"HideMenu", &G::HideMenu}, {"EnableWatchingVideo", &G::EnableWatchingVideo},
        {"WatchVideo1", &G::WatchVideo1}, {"WatchVideo2", &G::WatchVideo2},
        {"WatchVideo3", &G::WatchVideo3}, {"AddOneBox", &G::AddOneBox}, {"Replay", &G::Replay},
        {"Rewind", &G::Rewind}, {"Shopping", &G::Shopping}, {"RemoveAds", &G::RemoveAds},
        {"GivenGift", &G::GivenGift}, {"TurnOnOffSound", &G::TurnOnOffSound},
        {"TurnOnOffVibrate", &G::TurnOnOffVibrate},
        {"ActivatingWinningCanvas", &G::ActivatingWinningCanvas},
        {"EndWinningCanvas", &G::EndWinningCanvas}, {"NextLevel", &G::NextLevel}};
    static const std::map<std::string, void (R::*)()> rating = {
        {"EnableRatingReviewPanel", &R::EnableRatingReviewPanel},
        {"UnableRatingReviewPanel", &R::UnableRatingReviewPanel}, {"DontRate", &R::DontRate},
        {"MoveToWinningCanvas", &R::MoveToWinningCanvas}, {"GoToRate", &R::GoToRate}};
    if (auto it = gui.find(name); it != gui.end()) {
        (platform::Deref(G::Instance()).*(it->second))();
    } else if (auto at = rating.find(name); at != rating.end()) {
        (platform::Deref(R::Instance()).*(at->second))();
    } else {
        throw UsageError("no button handler named " + Shown(name));
    }
    engine_->Tick(kFrame);
}

void Session::Click(const std::string& name) {
    // Only a press that a player could make: at the centre of a showing button bound to that
    // handler (or named so, for the consent panel's buttons, which code gives no handler). With
    // no such button it fails; running the handler in its place would open panels that are not
    // reachable, such as the winning panel on a board that is not won.
    const auto point = game::ButtonScreenPoint(*engine_, name);
    // Thrown before the press and the tick, so a refused click leaves the game where it was.
    if (!point) throw UsageError("no button bound to " + Shown(name) + " is showing");
    engine_->Press(point->x, point->y);
    engine_->Tick(kFrame);
}

// Expects at least one word, which RunLine ensures. Each branch checks its argument count with
// args before reading w[1] or beyond; that keeps the indexes in range. The store commands need no
// engine, so a script can prepare a save before start.
void Session::Execute(const std::vector<std::string>& w, std::ostream& out) {
    const std::string& cmd = w[0];
    auto args = [&](std::size_t n) {
        if (w.size() != n + 1)
            throw UsageError(cmd + " takes " + std::to_string(n) + " argument" + (n == 1 ? "" : "s"));
    };
    if (cmd == "store-set") {
        args(3);
        const std::string& type = w[2];
        if (type == "int") {
            // Integer throws before SetInt runs, so a bad value leaves the stored one unchanged.
            store_->SetInt(w[1], Integer(w[3], "the value"));
        } else if (type == "bool") {
            if (w[3] != "true" && w[3] != "false") throw UsageError("a bool is true or false");
            store_->SetBool(w[1], w[3] == "true");
        } else if (type == "string") {
            // The value is a single word from the script line, so it cannot contain spaces or a
            // '#'.
            store_->SetString(w[1], w[3]);
        } else {
            throw UsageError("the type is int, bool or string");
        }
    } else if (cmd == "store-get") {
        args(1);
        WriteLine(out, Json{{"key", w[1]}, {"value", StoredValue(*store_, w[1])}});
    } else if (cmd == "start") {
        args(0);
        // Allowed before the first run and after a quit, but never over a running game, whose
        // engine Start would destroy.
        if (engine_ && !engine_->HasQuit()) throw UsageError("the game is running already");
        Start();
    } else if (cmd == "wait") {
        args(1);
        RequireStarted();
        const double seconds = Number(w[1], "the wait");
        if (seconds < 0 || seconds > 86400) throw UsageError("a wait is between 0 and 86400 seconds");
        // Rounds to the nearest frame, since the quotient can fall just below a whole number: 0.5
        // seconds gives 30 frames, 0.01 gives 1 and 0.008 gives none. The longest wait is
        // 5,184,000 frames, which fits a 32-bit long.
        const long frames = std::lround(seconds / kFrame);
        // The game can quit during a wait; the remaining frames are then dropped and the line
        // still succeeds.
        for (long f = 0; f < frames && !engine_->HasQuit(); ++f) engine_->Tick(kFrame);
    } else if (cmd == "pause" || cmd == "resume") {
        args(0);
        RequireStarted();
        engine_->Pause(cmd == "pause");
    } else if (cmd == "quit") {
        args(0);
        RequireStarted();
        engine_->Quit();
    } else if (cmd == "tap") {
        args(1);
        RequireStarted();
        // The box index is turned into a screen point and pressed there, so a tap enters the
        // engine the same way as press and click.
        const auto point = game::BoxScreenPoint(*engine_, Integer(w[1], "the box index"));
        if (!point) throw UsageError("there is no box " + Shown(w[1]));
        engine_->Press(point->x, point->y);
        engine_->Tick(kFrame);
    } else if (cmd == "press") {
        args(2);
        RequireStarted();
        engine_->Press(static_cast<float>(Number(w[1], "x")), static_cast<float>(Number(w[2], "y")));
        engine_->Tick(kFrame);
    } else if (cmd == "click") {
        args(1);
        RequireStarted();
        Click(w[1]);
    } else if (cmd == "call-handler") {
        args(1);
        RequireStarted();
        CallHandler(w[1]);
    } else if (cmd == "call") {
        args(1);
        RequireStarted();
        Call(w[1], out);
    } else if (cmd == "state") {
        args(0);
        if (!engine_) throw UsageError("the game has not started: use start first");
        WriteLine(out, game::StateReport(*engine_));
    } else {
        throw UsageError("unknown command " + Shown(cmd));
    }
}

// Errors end here: a failing line prints one error object and returns false, and the session stays
// usable for the next line.
bool Session::RunLine(const std::string& line, int lineNumber, std::ostream& out) {
    const auto words = Words(line);
    if (words.empty()) return true;
    try {
        Execute(words, out);
        return true;
    } catch (const UsageError& e) {
        // This handler must stand before the one for std::exception, its base, which would
        // otherwise take the error and cut its message at a NUL.
        WriteLine(out, Json{{"error", e.text()}, {"line", lineNumber}});
        return false;
    } catch (const std::exception& e) {
        WriteLine(out, Json{{"error", e.what()}, {"line", lineNumber}});
        return false;
    }
}

bool Session::RunScript(std::istream& in, std::ostream& out) {
    bool ok = true;
    int number = 0;
    // RunLine stands left of &&, so lines after a failure still run; with three lines of which the
    // second fails, the third runs and the result is false. Blank lines are counted too, so
    // reported numbers match the script.
    for (std::string line; std::getline(in, line);) ok = RunLine(line, ++number, out) && ok;
    return ok;
}

}  // namespace cli
