# Fails when a C++ file under Tolvo/, tests/, bench/ or fuzz/ differs from what clang-format-14 makes
# of it with the repository's .clang-format. Run as: cmake -DSOURCE_DIR=<repo> -P FormatCheck.cmake
find_program(CLANG_FORMAT clang-format-14)
if(NOT CLANG_FORMAT)
    message("Format check skipped: clang-format-14 is not installed (scripts/setup.sh installs it).")
    return()
endif()

file(GLOB_RECURSE sources LIST_DIRECTORIES false
    "${SOURCE_DIR}/Tolvo/*.cpp" "${SOURCE_DIR}/Tolvo/*.h"
    "${SOURCE_DIR}/tests/*.cpp" "${SOURCE_DIR}/tests/*.h"
    "${SOURCE_DIR}/bench/*.cpp" "${SOURCE_DIR}/bench/*.h"
    "${SOURCE_DIR}/fuzz/*.cpp" "${SOURCE_DIR}/fuzz/*.h")
list(SORT sources)

set(differing)
foreach(source IN LISTS sources)
    execute_process(COMMAND "${CLANG_FORMAT}" --style=file --dry-run --Werror "${source}"
        WORKING_DIRECTORY "${SOURCE_DIR}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_QUIET)
    if(NOT status EQUAL 0)
        file(RELATIVE_PATH name "${SOURCE_DIR}" "${source}")
        list(APPEND differing "${name}")
    endif()
endforeach()

list(LENGTH sources checked)
if(differing)
    list(JOIN differing "\n  " shown)
    message(FATAL_ERROR "Not formatted as clang-format-14 formats them (run `clang-format-14 -i` on them):\n  ${shown}")
endif()
message("All ${checked} C++ files are formatted.")
