#pragma once
#include <string>

// "Four Walls 0.1 (commit 0123456789ab)": the project's version and, when the
// build knew it, the git commit it was built from.
std::string VersionLine();
