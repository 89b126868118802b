// The game's content folder: name checks and reading text assets from files under the root.
#include "platform/text/content.hpp"

#include <fstream>
#include <iterator>
#include <system_error>

namespace platform {
namespace {
// Keeps one optional root path for the whole process and turns an asset name into the text of a
// file under it. A load checks the name first, then tries candidate files in turn, and throws when
// none is there. The root sits in a function-local static with no lock, so it must be set before
// other threads load.
std::optional<std::filesystem::path>& RootSlot() {
    static std::optional<std::filesystem::path> root;
    return root;
}

// Shows a name in a message without letting control characters through.
std::string Printable(std::string_view name) {
    std::string out = "\"";
    for (char c : name) {
        // Without the cast, a signed char of 0x80 or more would be negative and be escaped as a
        // control character.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

// Null means no regular file here, so the caller tries its next candidate; an empty file still
// counts as found. A file that exists but fails to open throws, which ends the search.
std::optional<std::string> ReadFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw RuntimeError("Cannot open the text asset file " + path.string());
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw RuntimeError("Cannot read the text asset file " + path.string());
    return text;
}
}  // namespace

void Content::SetRoot(std::optional<std::filesystem::path> root) {
    RootSlot() = std::move(root);
}

const std::optional<std::filesystem::path>& Content::Root() {
    return RootSlot();
}

void Content::CheckName(std::string_view name) {
    const auto refuse = [&](const char* why) {
        throw InvalidAssetNameError("Text asset name " + Printable(name) + " is refused: " + why);
    };
    if (name.empty()) refuse("it is empty");
    // System calls end a path at its first NUL, so "levels\0x" would open "levels".
    if (name.find('\0') != std::string_view::npos) refuse("it holds a NUL character");
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos)
        refuse("it holds a path separator");
    if (name.find("..") != std::string_view::npos) refuse("it holds \"..\"");
    const std::filesystem::path path{std::string(name)};
    // On Windows "C:levels" is not absolute yet has a root name, and joining it could discard the
    // root folder.
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory())
        refuse("it is an absolute path");
}

TextAsset Content::LoadTextAsset(std::string_view name) {
    CheckName(name);
    const auto& root = RootSlot();
    if (!root)
        throw AssetNotFoundError("No content folder is set, so there is no text asset " +
                                 Printable(name));
    for (const char* extension : {"", ".txt", ".csv"}) {
        const std::filesystem::path path = *root / (std::string(name) + extension);
        // The asset keeps the name as asked for, without the extension that matched.
        if (auto text = ReadFile(path)) return TextAsset{std::string(name), std::move(*text)};
    }
    throw AssetNotFoundError("There is no text asset " + Printable(name) +
                             " in the content folder");
}

}  // namespace platform
