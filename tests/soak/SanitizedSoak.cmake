# Configures, builds and runs the soak with AddressSanitizer and
# UndefinedBehaviorSanitizer. Called by ctest (soak_sanitized) with
# SOURCE_DIR, BUILD_DIR and ASSET_DIR.
foreach(var SOURCE_DIR BUILD_DIR ASSET_DIR)
  if(NOT ${var})
    message(FATAL_ERROR "${var} is not set")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "failed (${status}): ${ARGN}")
  endif()
endfunction()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BUILD_DIR} -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFW_SANITIZE=ON
    -DFW_BUILD_BENCH=OFF -DFW_SOAK_EXTERNAL_ASSETS=ON)
run(${CMAKE_COMMAND} --build ${BUILD_DIR} --target fw_soak -j4)
set(ENV{ASAN_OPTIONS} "detect_leaks=1:abort_on_error=0:halt_on_error=1")
set(ENV{UBSAN_OPTIONS} "halt_on_error=1:print_stacktrace=1")
run(${BUILD_DIR}/tools/headless/fw_soak --games 24 --seed 11 --render-every 200 --assets ${ASSET_DIR})
