# qiv::json: nlohmann-json (header only, Debian nlohmann-json3-dev) for any layer that links it.
# Only the library's own folder is copied into the build tree and put on the include path, so
# the Windows cross build gets it without the host's whole /usr/include.
include_guard(GLOBAL)

set(QIV_NLOHMANN_JSON_DIR /usr/include/nlohmann CACHE PATH "The folder holding nlohmann/json.hpp")
if(NOT EXISTS ${QIV_NLOHMANN_JSON_DIR}/json.hpp)
  message(FATAL_ERROR "nlohmann/json.hpp not found in ${QIV_NLOHMANN_JSON_DIR} "
                      "(Debian package nlohmann-json3-dev; scripts/build installs it)")
endif()
set(qiv_json_include ${CMAKE_BINARY_DIR}/third_party/json/include)
file(COPY ${QIV_NLOHMANN_JSON_DIR}/ DESTINATION ${qiv_json_include}/nlohmann)
add_library(qiv_json INTERFACE)
# SYSTEM: the library's own warnings are not ours.
target_include_directories(qiv_json SYSTEM INTERFACE ${qiv_json_include})
add_library(qiv::json ALIAS qiv_json)
