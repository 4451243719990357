/*
 * Composes the version line, leaving the commit out when it is empty.
 */
#include "app/Version.h"

#include "GitCommit.h"

std::string VersionLine() {
    std::string line = "Four Walls " FW_VERSION;
    if (*FW_GIT_COMMIT) line += " (commit " FW_GIT_COMMIT ")";
    return line;
}
