# qiv::toml: toml++ 3 (header only, Debian libtomlplusplus-dev) for the machines file reader.
# Only the library's own folder is copied into the build tree and put on the include path, so
# the Windows cross build gets it without the host's whole /usr/include. Exceptions stay off:
# the reader checks each parse result, and every translation unit must agree on the setting.
include_guard(GLOBAL)

set(QIV_TOMLPLUSPLUS_DIR /usr/include/toml++ CACHE PATH "The folder holding toml++/toml.h")
if(NOT EXISTS ${QIV_TOMLPLUSPLUS_DIR}/toml.h)
  message(FATAL_ERROR "toml++/toml.h not found in ${QIV_TOMLPLUSPLUS_DIR} "
                      "(Debian package libtomlplusplus-dev; scripts/build installs it)")
endif()
set(qiv_toml_include ${CMAKE_BINARY_DIR}/third_party/toml/include)
file(COPY ${QIV_TOMLPLUSPLUS_DIR}/ DESTINATION ${qiv_toml_include}/toml++)
add_library(qiv_toml INTERFACE)
# SYSTEM: the library's own warnings are not ours.
target_include_directories(qiv_toml SYSTEM INTERFACE ${qiv_toml_include})
target_compile_definitions(qiv_toml INTERFACE TOML_HEADER_ONLY=1 TOML_EXCEPTIONS=0 TOML_ENABLE_FORMATTERS=0)
add_library(qiv::toml ALIAS qiv_toml)
