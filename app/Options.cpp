/*
 * Builds the table of options the runner lets through, each with its name, value placeholder and
 * help text. An empty placeholder goes with a plain switch. A new option in parseGameRunOptions
 * needs an entry here too.
 */
#include "app/Options.h"

#include "autoplay/Install.h"

std::vector<eng::PassOption> GameOptionsPassedOn() {
    // Every option parseGameRunOptions reads, then the autoplay player's.
    std::vector<eng::PassOption> passOn{
        {"--start", "MODE", "normal, extreme or classic: press Play, Extreme or Classic once the splash ends"},
        {"--seed", "N", "fix the random seed (0 plays as the default seed 4357); otherwise from the clock"},
        {"--verbose", "", "the paddle's debug line on standard output, as the phone prints it"},
        {"--colour-assist", "", "shapes on walls and balls for this run, the stored setting left as it is"},
    };
    for (eng::PassOption& o : autoplay::passOptions()) passOn.push_back(std::move(o));
    return passOn;
}
