// Starts the built qivk as a user would.
#ifndef QIV_TESTS_APP_RUN_QIVK_H
#define QIV_TESTS_APP_RUN_QIVK_H

#include <string>
#include <vector>

#include "support/run.h"

// stdout_path: standard output to that file or device instead of capturing it.
inline support::Outcome run_qivk(const std::vector<std::string>& args, const char* stdout_path = nullptr) {
    support::RunOptions options;
    if (stdout_path != nullptr) options.stdout_path = stdout_path;
    return support::run_program(QIVK_PATH, args, options);
}

#endif
