# The table of the SDK's exports (dllcommands/ExportTable.h): generated at
# build time by scripts/generate-export-table.py from mingw-w64's 32-bit
# import libraries, whatever this build targets, because Easy Language
# programs are 32-bit and call the 32-bit DLLs' stdcall names. The library
# tavrin_export_table holds the generated windowsExportTableData().
set(TAVRIN_I686_LIBRARIES "/usr/i686-w64-mingw32/lib" CACHE PATH
    "The folder of mingw-w64's 32-bit import libraries (lib*.a)")
if(NOT EXISTS "${TAVRIN_I686_LIBRARIES}/libuser32.a")
  message(FATAL_ERROR "${TAVRIN_I686_LIBRARIES}/libuser32.a was not found: the table of the SDK's "
                      "exports is generated from mingw-w64's 32-bit import libraries. Install the "
                      "package mingw-w64-i686-dev (scripts/install-deps.sh).")
endif()
set(TAVRIN_EXPORT_TABLE_SOURCE "${CMAKE_BINARY_DIR}/generated/WindowsExportTable.cpp")
add_custom_command(
  OUTPUT "${TAVRIN_EXPORT_TABLE_SOURCE}"
  COMMAND "${TAVRIN_PYTHON3}" "${PROJECT_SOURCE_DIR}/scripts/generate-export-table.py"
          --output "${TAVRIN_EXPORT_TABLE_SOURCE}"
          --depfile "${CMAKE_BINARY_DIR}/generated/WindowsExportTable.d"
          --libraries "${TAVRIN_I686_LIBRARIES}"
  DEPENDS "${PROJECT_SOURCE_DIR}/scripts/generate-export-table.py"
  DEPFILE "${CMAKE_BINARY_DIR}/generated/WindowsExportTable.d"
  COMMENT "Windows export table: from mingw-w64's 32-bit import libraries"
  VERBATIM)

add_library(tavrin_export_table STATIC "${TAVRIN_EXPORT_TABLE_SOURCE}")
target_include_directories(tavrin_export_table PUBLIC "${PROJECT_SOURCE_DIR}/conversion")
