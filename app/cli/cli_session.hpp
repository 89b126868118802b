// A headless run of the game driven by script lines: the tool for scenarios, bots and benches.
#pragma once

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/levels/level_table_loader.hpp"
#include "platform/core/engine.hpp"
#include "platform/store/store.hpp"

namespace cli {

struct Options {
    std::optional<std::string> storePath;  // a file medium; without it the store is in memory
    std::optional<std::string> levelsDir;  // first_levels.csv and random_levels.csv from here
    std::optional<std::string> contentDir; // the text assets the toolkit reads by name
    std::optional<std::uint64_t> seed;     // the engine's random source
    int screenWidth = 1080;
    int screenHeight = 1920;
};

// Parses the command line; an error is raised for an unknown or malformed option.
Options ParseOptions(const std::vector<std::string>& args);

class Session {
public:
    explicit Session(Options options);
    ~Session();

    // Runs one script line, writing its output lines to `out`. Returns false when the line
    // failed; the error has then been printed as {"error":TEXT,"line":N}.
    bool RunLine(const std::string& line, int lineNumber, std::ostream& out);
    // Runs a whole script; true when every line succeeded.
    bool RunScript(std::istream& in, std::ostream& out);

    platform::Engine* engine() { return engine_.get(); }
    static constexpr double kFrame = 1.0 / 60.0;

private:
    void Execute(const std::vector<std::string>& words, std::ostream& out);
    void Start();
    void RequireStarted() const;
    void Call(const std::string& name, std::ostream& out);
    void Click(const std::string& name);
    // Runs a button handler of the interface's managers as code calls it, showing or not.
    void CallHandler(const std::string& name);

    Options options_;
    std::unique_ptr<platform::StorageMedium> medium_;
    std::unique_ptr<platform::Store> store_;
    std::optional<game::LevelTables> tables_;
    std::unique_ptr<platform::Engine> engine_;
};

}  // namespace cli
