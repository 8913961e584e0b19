# Header-only libraries from the system's include folder, each reachable through an INTERFACE
# target whose include folder holds that library alone. The Windows cross build then sees those
# headers and none of the host system's others.
#   qiv_header_library(TARGET ALIAS HEADER_DIR PACKAGE)
# HEADER_DIR is the library's folder under /usr/include (CLI, nlohmann, toml++); PACKAGE the Debian
# package that installs it, named when it is missing.
function(qiv_header_library target alias header_dir package)
  if(TARGET ${target})
    return()
  endif()
  set(source /usr/include/${header_dir})
  if(NOT EXISTS ${source})
    message(FATAL_ERROR "${source} is missing: install the Debian package ${package} (scripts/build does)")
  endif()
  set(farm ${CMAKE_BINARY_DIR}/header_libraries/${target})
  file(MAKE_DIRECTORY ${farm})
  file(CREATE_LINK ${source} ${farm}/${header_dir} SYMBOLIC)
  add_library(${target} INTERFACE)
  # SYSTEM: their own warnings are theirs, not ours.
  target_include_directories(${target} SYSTEM INTERFACE ${farm})
  add_library(${alias} ALIAS ${target})
endfunction()

qiv_header_library(qiv_cli11 qiv::cli11 CLI libcli11-dev)
qiv_header_library(qiv_json qiv::json nlohmann nlohmann-json3-dev)
qiv_header_library(qiv_toml qiv::toml toml++ libtomlplusplus-dev)
# Header only, without exceptions: the machines file reader checks each parse result, and every
# translation unit that includes toml++ must agree on these settings.
target_compile_definitions(qiv_toml INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=0 TOML_ENABLE_FORMATTERS=0)
