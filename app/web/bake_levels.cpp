// A build step of the browser game: reads the shipped level tables as the game's start would,
// with every check, and writes them packed as a C++ source, so that the game in the browser
// takes them ready-made and links neither the CSV reader nor its type registry. A broken table
// stops the build with each fault's file, row and column.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/levels/level_table_loader.hpp"
#include "game/levels/level_tables_pack.hpp"
#include "game/scene/gameplay_scene.hpp"
#include "platform/core/log.hpp"

namespace {

// `text` as a C++ string literal: quotes, backslashes and every byte outside printable ASCII
// escaped (in octal, which never runs on into the next character).
std::string Literal(const std::string& text) {
    std::string s = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            s += '\\';
            s += static_cast<char>(c);
        } else if (c < 0x20 || c >= 0x7F || c == '?') {
            char octal[5];
            std::snprintf(octal, sizeof octal, "\\%03o", c);
            s += octal;
        } else {
            s += static_cast<char>(c);
        }
    }
    return s + "\"";
}

std::string Source(const std::vector<std::int32_t>& numbers,
                   const std::vector<std::string>& warnings) {
    std::string s =
        "// Made by the build from assets/levels (app/web/bake_levels.cpp): edit the CSV files.\n"
        "#include \"app/web/baked_levels.hpp\"\n\n"
        "namespace web {\n"
        "namespace {\n"
        "constexpr std::int32_t kPacked[] = {";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        s += i % 24 == 0 ? "\n   " : "";
        s += ' ' + std::to_string(numbers[i]) + ',';
    }
    s += "\n};\n";
    // An array has at least one element; the span leaves the closing null out.
    s += "constexpr const char* kWarnings[] = {";
    for (const std::string& w : warnings) s += "\n    " + Literal(w) + ",";
    s += "\n    nullptr};\n";
    s += "}  // namespace\n\n"
         "std::span<const std::int32_t> BakedLevelTables() { return kPacked; }\n\n"
         "std::span<const char* const> BakedLevelWarnings() {\n"
         "    return std::span<const char* const>(kWarnings).first(std::size(kWarnings) - 1);\n"
         "}\n\n"
         "}  // namespace web\n";
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: bake_levels OUTPUT.cpp\n");
        return 2;
    }
    // A table the game plays but perhaps not as meant is worth a line in the build's output,
    // and in the log of the game that ships it.
    std::vector<std::string> warnings;
    platform::Log::SetEcho([&warnings](const platform::LogEntry& e) {
        if (e.kind != platform::LogKind::Warning) return;
        std::fprintf(stderr, "bake_levels: warning: %s\n", e.text.c_str());
        warnings.push_back(e.text);
    });
    try {
        const game::LevelTables tables =
            game::ReadLevelTables(game::BuiltinFirstLevelsCsv(), "assets/levels/first_levels.csv",
                                  game::BuiltinRandomLevelsCsv(), "assets/levels/random_levels.csv",
                                  game::SceneDesign::maxValueCols);
        const std::string source = Source(game::PackLevelTables(tables), warnings);
        std::FILE* out = std::fopen(argv[1], "wb");
        if (out == nullptr) {
            std::fprintf(stderr, "bake_levels: cannot write %s\n", argv[1]);
            return 1;
        }
        const bool written = std::fwrite(source.data(), 1, source.size(), out) == source.size();
        if (std::fclose(out) != 0 || !written) {
            std::remove(argv[1]);  // half a source would build into half the levels
            std::fprintf(stderr, "bake_levels: writing %s failed\n", argv[1]);
            return 1;
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bake_levels: the level tables cannot ship:\n%s\n", e.what());
        return 1;
    }
}
