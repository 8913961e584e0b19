# The Windows module (objdump -p): its export table names exactly the three entry points; it imports
# by name from the host's library libufun.dll exactly the host operations it uses, and besides that
# only system DLLs (no MinGW runtime DLL a user's machine would lack).
cmake_minimum_required(VERSION 3.22)
execute_process(COMMAND ${OBJDUMP} -p ${MODULE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objdump -p failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${dump}")

set(exports "")
set(imports "")
set(dlls "")
set(section "")
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(section exports)
  elseif(line MATCHES "^\tDLL Name: (.+)$")
    string(TOLOWER "${CMAKE_MATCH_1}" dll)
    list(APPEND dlls "${dll}")
    set(section "import ${dll}")
  elseif(section STREQUAL "exports" AND line MATCHES "^\t\\[ *[0-9]+\\] ([A-Za-z_][A-Za-z_0-9]*)$")
    list(APPEND exports "${CMAKE_MATCH_1}")
  elseif(section STREQUAL "import libufun.dll" AND line MATCHES "^\t[0-9a-f]+\t +[0-9]+  ([A-Za-z_0-9]+)$")
    list(APPEND imports "${CMAKE_MATCH_1}")
  elseif(NOT line MATCHES "^\t")
    set(section "")
  endif()
endforeach()

list(SORT exports)
if(NOT exports STREQUAL "ufusr;ufusr_ask_unload;ufusr_cleanup")
  message(FATAL_ERROR "the module exports [${exports}], expected exactly ufusr;ufusr_ask_unload;ufusr_cleanup")
endif()

set(operations UF_CFI_ask_file_exist UF_STYLER_ask_value UF_STYLER_create_dialog UF_STYLER_free_value
    UF_STYLER_set_value UF_UI_create_filebox UF_UI_is_listing_window_open UF_UI_message_dialog
    UF_UI_open_listing_window UF_UI_set_status UF_UI_write_listing_window UF_get_fail_message UF_initialize
    UF_print_syslog UF_terminate UF_translate_variable uc1601)
list(SORT imports)
list(SORT operations)
if(NOT imports STREQUAL operations)
  message(FATAL_ERROR "the module imports [${imports}] by name from libufun.dll, expected [${operations}]")
endif()

foreach(dll IN LISTS dlls)
  if(NOT dll MATCHES "^(kernel32|msvcrt|user32|advapi32|libufun)\\.dll$")
    message(FATAL_ERROR "the module imports ${dll}; only libufun.dll and system DLLs are allowed")
  endif()
endforeach()
if(NOT "libufun.dll" IN_LIST dlls)
  message(FATAL_ERROR "the module does not import from libufun.dll")
endif()
