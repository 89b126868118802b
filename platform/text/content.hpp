// The game's content folder: text assets found by name under one root that the front end sets.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/errors.hpp"

namespace platform {

// A text asset of the content: its name and its whole text.
struct TextAsset {
    std::string name;
    std::string text;
};

// A name that could reach outside the content folder, or no name at all.
class InvalidAssetNameError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// No text asset of that name in the content folder (or no content folder at all). A kind of
// null reference, as a lookup by name that finds nothing gives no object to use.
class AssetNotFoundError : public NullReferenceError {
public:
    using NullReferenceError::NullReferenceError;
};

// Assets are plain files directly in the root folder; there are no subfolders. A name is the
// file's name, with or without the extension ".txt" or ".csv": "levels" finds "levels", then
// "levels.txt", then "levels.csv", taking the first regular file of those. Names that are empty,
// absolute, hold "..", a "/" or "\" or a NUL character are refused before anything is looked up,
// so that no name can reach outside the folder. The folder's own content (a link placed in it,
// for example) is trusted as it stands.
class Content {
public:
    // Set once by the front end before anything reads content; nullopt forgets it.
    static void SetRoot(std::optional<std::filesystem::path> root);
    static const std::optional<std::filesystem::path>& Root();

    // The asset's text, read whole. InvalidAssetNameError for a refused name; AssetNotFoundError,
    // naming the asset, when there is no root or no such asset; RuntimeError when the file is
    // there but cannot be read.
    static TextAsset LoadTextAsset(std::string_view name);

    // Throws InvalidAssetNameError unless `name` is a name that stays inside the folder.
    static void CheckName(std::string_view name);
};

}  // namespace platform
