// Play sessions: a script of taps, clicks and waits run by the headless game, read back as JSON.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/cli_session.hpp"
#include "platform/text/json.hpp"

namespace scenario {

using Json = nlohmann::json;

// Level tables in which every level after the tutorial is the same three-move puzzle:
//   box 0: 0 on top of 1 1 1;  box 1: 1 on top of 0 0 0;  box 2: empty.
// Moves 0→2, 1→0, 2→1 win it; it lets a session reach any level number quickly.
inline std::string QuickLevelsDir() {
    static const std::string dir = [] {
        // One folder per process: tests run side by side in several processes.
        const auto path = std::filesystem::temp_directory_path() /
                          ("mimlet-quick-levels-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        std::ofstream first(path / "first_levels.csv");
        first << "empty_box,fill_box,total_box,box1\n0,2,2,0,0~0~0,,\n";
        for (int i = 1; i < 30; ++i) first << "1,2,3,0~1~1~1,1~0~0~0,,\n";
        std::ofstream random(path / "random_levels.csv");
        random << "empty_box,fill_box,total_box,number_colors\n";
        for (int i = 0; i < 20; ++i) random << "2,7,9,7\n";
        return path.string();
    }();
    return dir;
}

// Taps that win a quick level.
inline const char* kWinQuickLevel = "tap 0\ntap 2\ntap 1\ntap 0\ntap 2\ntap 1\n";
// Taps that win the tutorial.
inline const char* kWinTutorial = "tap 0\ntap 1\n";

class PlaySession {
public:
    explicit PlaySession(cli::Options options = {}) : session_(WithDefaults(std::move(options))) {}

    // Runs the script; returns the JSON of every line it printed. A failing line fails the test.
    std::vector<Json> Run(const std::string& script, bool expectSuccess = true) {
        std::istringstream in(script);
        std::ostringstream out;
        const bool ok = session_.RunScript(in, out);
        if (expectSuccess) {
            EXPECT_TRUE(ok) << out.str();
        }
        std::vector<Json> lines;
        std::istringstream read(out.str());
        for (std::string line; std::getline(read, line);) lines.push_back(Json::parse(line));
        return lines;
    }
    // The state after the script (the script must not print anything else).
    Json State(const std::string& script = "") {
        auto lines = Run(script + "\nstate\n");
        EXPECT_FALSE(lines.empty());
        return lines.empty() ? Json() : lines.back();
    }
    cli::Session& session() { return session_; }

private:
    static cli::Options WithDefaults(cli::Options o) {
        if (!o.seed) o.seed = 1;
        return o;
    }
    cli::Session session_;
};

inline cli::Options QuickLevels() {
    cli::Options o;
    o.levelsDir = QuickLevelsDir();
    return o;
}

// Events of one type from a state.
inline std::vector<Json> EventsOf(const Json& state, const std::string& type) {
    std::vector<Json> found;
    for (const auto& e : state["events"])
        if (e["type"] == type) found.push_back(e);
    return found;
}

inline std::vector<int> SoundsOf(const Json& state) {
    std::vector<int> found;
    for (const auto& e : EventsOf(state, "sound")) found.push_back(e["index"].get<int>());
    return found;
}

inline std::vector<std::vector<int>> Pieces(const Json& state) {
    std::vector<std::vector<int>> boxes;
    for (const auto& b : state["boxes"]) boxes.push_back(b["pieces"].get<std::vector<int>>());
    return boxes;
}

}  // namespace scenario
