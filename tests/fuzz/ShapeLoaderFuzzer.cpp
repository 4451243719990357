// libFuzzer target for the shape loader: no input may stop the process, in the
// loader or in Box2D once the accepted shapes are used.
//
//   cmake --preset fuzz && cmake --build --preset fuzz --target fw_fuzz_shapes
//   build-fuzz/tests/fuzz/fw_fuzz_shapes -max_total_time=600 -dict=tests/fuzz/plist.dict scratch/ tests/fuzz/corpus/
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/ShapeFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    shapefuzz::ExerciseShapeDocument(data, size);
    return 0;
}
