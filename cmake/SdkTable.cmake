# The Windows SDK table (csemantics/SdkTable.h): generated at build time from
# the mingw-w64 headers by scripts/generate-sdk-table.py, always with the
# 32-bit compiler of the build machine, whatever this build targets, because
# the table must hold what a 32-bit program sees. The library
# tavrin_sdk_table holds the generated windowsSdkTable(); whoever implements
# SdkTable's lookups links it.
find_program(TAVRIN_PYTHON3 NAMES python3 NO_CMAKE_FIND_ROOT_PATH)
find_program(TAVRIN_I686_GCC NAMES i686-w64-mingw32-gcc i686-w64-mingw32-gcc-posix
             NO_CMAKE_FIND_ROOT_PATH)
if(NOT TAVRIN_PYTHON3)
  message(FATAL_ERROR "python3 was not found: it generates the Windows SDK table "
                      "(scripts/generate-sdk-table.py). Run scripts/install-deps.sh.")
endif()
if(NOT TAVRIN_I686_GCC)
  message(FATAL_ERROR "i686-w64-mingw32-gcc was not found: the Windows SDK table is generated "
                      "from the mingw-w64 headers with the 32-bit compiler. Install the package "
                      "g++-mingw-w64-i686-posix (scripts/install-deps.sh).")
endif()

# Every build of this tree takes the table from one cache in the tree's build/
# folder (scripts/sdk-table-cache.py), keyed by the generator, the compiler and
# the headers: the first build to need it generates it, the others copy it.
set(TAVRIN_SDK_TABLE_CACHE "${PROJECT_SOURCE_DIR}/build/sdk-table-cache" CACHE PATH
    "Where the builds of this tree share the generated Windows SDK table")
set(TAVRIN_SDK_TABLE_SOURCE "${CMAKE_BINARY_DIR}/generated/WindowsSdkTable.cpp")
add_custom_command(
  OUTPUT "${TAVRIN_SDK_TABLE_SOURCE}"
  COMMAND "${TAVRIN_PYTHON3}" "${PROJECT_SOURCE_DIR}/scripts/sdk-table-cache.py"
          --cache "${TAVRIN_SDK_TABLE_CACHE}"
          --output "${TAVRIN_SDK_TABLE_SOURCE}"
          --depfile "${CMAKE_BINARY_DIR}/generated/WindowsSdkTable.d"
          --compiler "${TAVRIN_I686_GCC}"
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/generate-sdk-table.py"
          "${PROJECT_SOURCE_DIR}/scripts/compiler_oracle.py"
          "${PROJECT_SOURCE_DIR}/scripts/sdk-table-cache.py"
          "${PROJECT_SOURCE_DIR}/scripts/dwarf_layouts.py"
          "${TAVRIN_I686_GCC}"
  DEPFILE "${CMAKE_BINARY_DIR}/generated/WindowsSdkTable.d"
  COMMENT "Windows SDK table: from the tree's cache, or generated from the mingw-w64 headers"
  VERBATIM)

add_library(tavrin_sdk_table STATIC "${TAVRIN_SDK_TABLE_SOURCE}")
target_include_directories(tavrin_sdk_table PUBLIC "${PROJECT_SOURCE_DIR}/conversion")
