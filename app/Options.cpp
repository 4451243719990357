/*
 * Turns the command line into the option structs through one table. Each valued row here parses
 * its text, stores it through a captured reference and returns an error message, empty on success;
 * rules that involve several options sit in a separate check. ScratchStore then reads the parsed
 * options and may fill in the store path, so it has to be built after parsing and before the run,
 * and kept until the run is over.
 */
#include "app/Options.h"

#include "app/Version.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>

void AddSeedOption(eng::OptionTable& table, GameRunOptions& game) {
    table.add({"--seed", "N", "fix the random seed (0 plays as the default seed 4357); otherwise from the clock", false,
               false, [&game](const std::string& v) {
                   unsigned seed = 0;
                   // The bounds are the full range of a 32-bit unsigned. The field is set only on
                   // success, so a refused value leaves the clock in charge.
                   std::string why = eng::OptionTable::parseWholeNumber("--seed", v, seed, 0u, 4294967295u);
                   if (why.empty()) game.seed = seed;
                   return why;
               }});
}

void AddGameOptions(eng::OptionTable& table, GameRunOptions& game) {
    table.add({"--start", "MODE", "normal, extreme or classic: press Play, Extreme or Classic once the splash ends",
               false, false, [&game](const std::string& v) {
                   if (v != "normal" && v != "extreme" && v != "classic")
                       return "--start takes normal, extreme or classic, not \"" + v + "\"";
                   // Both fields are written each time, so a repeated --start leaves no trace of
                   // the earlier one: extreme then classic empties startExtreme, classic then
                   // normal clears startClassic and sets startExtreme to false, which still starts
                   // a game.
                   game.startClassic = v == "classic";
                   if (game.startClassic)
                       game.startExtreme.reset();
                   else
                       game.startExtreme = v == "extreme";
                   return std::string();
               }});
    AddSeedOption(table, game);
    table.flag("--verbose", "the paddle's debug line on standard output, as the phone prints it", game.verbose);
    table.flag("--colour-assist", "shapes on walls and balls for this run, the stored setting left as it is",
               game.colourAssist);
    table.add({"--record", "DIR", "write every finished game's replay into DIR (replay-0001.txt, ...)", false, false,
               [&game](const std::string& v) {
                   std::error_code ec;
                   // A missing path and a plain file are refused alike, before a game is played
                   // whose replay would have nowhere to go.
                   if (!std::filesystem::is_directory(v, ec)) return "--record " + v + ": there is no folder " + v;
                   game.recordDir = v;
                   return std::string();
               }});
    table.add({"--replay", "FILE",
               "play a replay on its own device and print its final score; one that goes otherwise says where", false,
               true, [&game](const std::string& v) {
                   game.replayFile = v;
                   return std::string();
               }});
    table.flag("--mute", "no sound for this run, the stored sound setting left as it is", game.mute);
}

eng::OptionTable AppOptionTable(AppOptions& options) {
    eng::OptionTable table;
    table.versionLine = VersionLine();
    eng::addRunOptions(table, options.run);
    AddGameOptions(table, options.game);
    autoplay::addOptions(table, options.autoplay);
    table.addCheck([&options](const eng::OptionTable& given) {
        if (!options.game.replayFile.empty()) {
            if (options.autoplay.enabled) return std::string("--replay plays the file's touches: not with --autoplay");
            if (given.given("--start") || given.given("--touch-script"))
                return std::string("--replay plays the file's own game: not with --start or --touch-script");
            // Its own device, and never the player's progress.
            options.run.memoryStore = true;
        }
        // Copied here and not in the --seed row, because whether --autoplay-seed was given is a
        // question for the whole command line, whichever option came first.
        if (options.game.seed && !given.given("--autoplay-seed")) options.autoplay.session.seed = *options.game.seed;
        return std::string();
    });
    return table;
}

ScratchStore::ScratchStore(AppOptions& options) {
    // Returning here leaves m_folder empty, which also makes the destructor do nothing: a store
    // named by the player is never removed.
    if (!options.autoplay.enabled || !options.run.storePath.empty()) return;
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "fourwalls-autoplay-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so it needs the string's own buffer, and afterwards
    // pattern holds the real folder name.
    if (ec || !mkdtemp(pattern.data())) {
        // Never the player's store instead.
        std::cerr << "fourwalls: no temporary folder for the autoplayed run's store (--store PATH names one)\n";
        m_failed = true;
        return;
    }
    m_folder = pattern;
    options.run.storePath = m_folder + "/progress.db";
    std::cerr << "fourwalls: autoplay plays on a fresh temporary store (removed at the end; --store PATH keeps one)\n";
}

ScratchStore::~ScratchStore() {
    if (m_folder.empty()) return;
    std::error_code ec;
    // The error_code form reports a failure instead of throwing from a destructor; what cannot be
    // removed stays behind.
    std::filesystem::remove_all(m_folder, ec);
}
