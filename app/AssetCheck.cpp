/*
 * Gathers the file names from the asset tables into one list and looks each of them up in the
 * given folders. The two public functions differ only in the pictures they pass in; the search and
 * the result's order are shared.
 */
#include "app/AssetCheck.h"

#include <filesystem>

#include "platform/Audio.h"
#include "tools/AssetNames.h"

namespace {

namespace assets = fw::assets;

bool found(const std::vector<std::string>& folders, const std::string& name) {
    // A sound counts as there when the game can play it: its WAV name or its
    // compressed form.
    for (const std::string& file : eng::Audio::fileNamesFor(name))
        for (const std::string& folder : folders) {
            // With an error_code a missing or unreadable path gives false instead of throwing, so
            // the search goes on to the next folder.
            std::error_code ec;
            if (std::filesystem::is_regular_file(std::filesystem::path(folder) / file, ec)) return true;
        }
    return false;
}

// Only the pictures vary by caller: sounds, fonts and shape files are required for every screen
// class. The order of these loops is the order of the names returned.
std::vector<std::string> missingAmong(const std::vector<std::string>& folders,
                                      const std::vector<assets::PictureFile>& pictures) {
    std::vector<std::string> names;
    for (const auto& picture : pictures) names.push_back(picture.file);
    for (const auto& sound : assets::wavSounds()) names.push_back(sound);
    for (const auto& sound : assets::mp3Sounds()) names.push_back(sound);
    for (const auto& font : assets::fontFiles()) names.push_back(font.file);
    for (const auto& shapes : assets::shapeFiles()) names.push_back(shapes.file);

    std::vector<std::string> missing;
    for (const std::string& name : names)
        if (!found(folders, name)) missing.push_back(name);
    return missing;
}

}  // namespace

std::vector<std::string> MissingAssets(const std::vector<std::string>& folders) {
    return missingAmong(folders, assets::pictureFiles());
}

std::vector<std::string> MissingScreenAssets(const std::vector<std::string>& folders, int screenClass) {
    std::vector<assets::PictureFile> pictures;
    for (auto& picture : assets::pictureFiles())
        if (assets::drawnOnScreen(picture, screenClass) && !assets::pickedBackground(picture))
            pictures.push_back(std::move(picture));
    return missingAmong(folders, pictures);
}
