#pragma once
// One run of the shape loader on untrusted bytes, shared by the libFuzzer
// target and the corpus replay test.
#include <cstddef>
#include <cstdint>
#include <string>

namespace shapefuzz {

// Loads the bytes as a shape document (in an engine of its own), then puts
// every body it accepted through Box2D the way the game would: added to a
// dynamic body and to a static one, dropped onto a floor next to a second copy
// of itself and stepped for a second. A Box2D assertion stops the process, which
// is what the fuzzer looks for. Returns the number of bodies accepted;
// `error` receives the loader's message.
int ExerciseShapeDocument(const uint8_t* data, size_t size, std::string* error = nullptr);

}  // namespace shapefuzz
