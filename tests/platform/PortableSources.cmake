# cmake -DSOURCE_DIR=<dir> -P PortableSources.cmake: fails when a source under <dir> includes a
# processor's intrinsics header or uses Qt's private string internals or a Linux-only call, so the
# core keeps building on every architecture with any Qt 6.
if(NOT IS_DIRECTORY "${SOURCE_DIR}")
    message(FATAL_ERROR "SOURCE_DIR is not a folder: '${SOURCE_DIR}'")
endif()

file(GLOB_RECURSE sources LIST_DIRECTORIES false
    "${SOURCE_DIR}/*.h" "${SOURCE_DIR}/*.hpp" "${SOURCE_DIR}/*.c" "${SOURCE_DIR}/*.cc" "${SOURCE_DIR}/*.cpp")
if(NOT sources)
    message(FATAL_ERROR "No sources found under '${SOURCE_DIR}'")
endif()

# <immintrin.h>, <emmintrin.h>, <x86intrin.h>, <intrin.h>, <arm_neon.h>, <arm_sve.h>, <altivec.h>, ...
set(intrinsics "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*/)?([a-z0-9]*intrin|arm_neon|arm_sve|arm_acle|altivec|wasm_simd128)\\.h[>\"]")
set(unportable "QStringPrivate|QArrayDataPointer|getrandom|sys/random\\.h")

set(found "")
foreach(source IN LISTS sources)
    file(STRINGS "${source}" lines REGEX "${intrinsics}")
    file(STRINGS "${source}" names REGEX "${unportable}")
    foreach(line IN LISTS lines names)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        string(STRIP "${line}" line)
        string(APPEND found "\n  ${name}: ${line}")
    endforeach()
endforeach()

if(found)
    message(FATAL_ERROR "Sources that would not build everywhere:${found}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources checked")
