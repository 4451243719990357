/*
 * Collects every file name from the asset tables into one list, then looks for each name in the
 * given folders in turn. One folder holding the file is enough; with no folders at all, every name
 * is reported missing.
 */
#include "app/AssetCheck.h"

#include <filesystem>

#include "tools/AssetNames.h"

std::vector<std::string> MissingAssets(const std::vector<std::string>& folders) {
    namespace assets = fw::assets;
    std::vector<std::string> names;
    for (const auto& picture : assets::pictureFiles()) names.push_back(picture.file);
    for (const auto& sound : assets::wavSounds()) names.push_back(sound);
    for (const auto& sound : assets::mp3Sounds()) names.push_back(sound);
    for (const auto& font : assets::fontFiles()) names.push_back(font.file);
    for (const auto& shapes : assets::shapeFiles()) names.push_back(shapes.file);

    std::vector<std::string> missing;
    for (const std::string& name : names) {
        bool found = false;
        for (const std::string& folder : folders) {
            std::error_code ec;
            // With the error code overload, a folder that is absent or can't be read counts as
            // "not found" instead of throwing.
            if (std::filesystem::is_regular_file(std::filesystem::path(folder) / name, ec)) {
                found = true;
                break;
            }
        }
        if (!found) missing.push_back(name);
    }
    return missing;
}
