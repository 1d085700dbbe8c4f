# End-to-end runs of the real tavrin-convert, through the emulator in the
# cross build.
set(_data ${CMAKE_CURRENT_SOURCE_DIR}/data)

function(tavrin_cli_case name status)
  cmake_parse_arguments(PARSE_ARGV 2 CASE "" "INPUT;EXPECTED;ERRORS" "ARGS")
  add_test(NAME tavrin_convert.${name}
    COMMAND ${CMAKE_COMMAND}
      -DPROGRAM=$<TARGET_FILE:tavrin-convert>
      "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
      "-DARGS=${CASE_ARGS}"
      -DINPUT=${CASE_INPUT}
      -DSTATUS=${status}
      -DEXPECTED=${CASE_EXPECTED}
      "-DERRORS=${CASE_ERRORS}"
      -DOUTPUT=${CMAKE_CURRENT_BINARY_DIR}/cli-${name}.out
      -P ${CMAKE_CURRENT_SOURCE_DIR}/RunCli.cmake)
endfunction()

tavrin_cli_case(sample_from_stdin 0 INPUT ${_data}/sample.h EXPECTED ${_data}/sample.expected)
tavrin_cli_case(sample_from_file 0 ARGS ${_data}/sample.h EXPECTED ${_data}/sample.expected)
tavrin_cli_case(portable_engine 0 ARGS --engine=portable ${_data}/sample.h
  EXPECTED ${_data}/sample.expected)
tavrin_cli_case(missing_file 1 ARGS ${_data}/sample.h ${_data}/no-such-file.h)
tavrin_cli_case(unknown_option 2 ARGS --frobnicate)
tavrin_cli_case(help 0 ARGS --help)
if(WIN32)
  tavrin_cli_case(vbscript_engine 0 ARGS --engine=vbscript ${_data}/sample.h
    EXPECTED ${_data}/sample.expected)
endif()
# C semantics: decimal values, references, casts, texts, floating and 64-bit
# values, one that cannot be evaluated, and an #ifdef UNICODE group not taken.
tavrin_cli_case(c_values 0 ARGS --values=c --quiet ${_data}/csemantics.h
  EXPECTED ${_data}/csemantics.expected)
tavrin_cli_case(c_values_from_stdin 0 ARGS --values=c INPUT ${_data}/csemantics.h
  EXPECTED ${_data}/csemantics.expected)
tavrin_cli_case(unknown_values 2 ARGS --values=decimal)
# #include: a library's main header reads its configuration header beside it
# and its platform header from -I; a header that is nowhere is named in the
# summary. Without -I, the platform header is missing too, and the values
# that need it cannot be evaluated.
tavrin_cli_case(c_values_with_include_folder 0
  ARGS --values=c -I ${_data}/include/platform ${_data}/include/main.h
  EXPECTED ${_data}/include.expected ERRORS "1 header not found: <nope/missing.h>")
tavrin_cli_case(c_values_with_include_folder_joined 0
  ARGS --values=c --quiet -I${_data}/include/platform ${_data}/include/main.h
  EXPECTED ${_data}/include.expected)
tavrin_cli_case(c_values_with_a_header_missing 0 ARGS --values=c ${_data}/include/main.h
  EXPECTED ${_data}/include-missing.expected
  ERRORS "2 headers not found: <platform.h>, <nope/missing.h>")
tavrin_cli_case(include_folder_needs_c_values 2 ARGS -I ${_data}/include ${_data}/include/main.h)
# DLL commands: a function that the SDK's import libraries export takes their
# DLL, one they do not takes --dll's; a structure goes by address or in 4-byte
# parts; a cdecl function is counted, not written.
tavrin_cli_case(c_values_with_dll_commands 0
  ARGS --values=c --emit=constants,commands --dll=mine.dll ${_data}/commands.h
  EXPECTED ${_data}/commands.expected ERRORS "2 DLL commands written, 1 not written (1 cdecl or variadic)")
