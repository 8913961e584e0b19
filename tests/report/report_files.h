// Files for the writers' tests: the test toolbox's source tree, scratch folders and file writing.
#ifndef QIV_TESTS_REPORT_FILES_H
#define QIV_TESTS_REPORT_FILES_H

#include "support/files.h"
#include "support/golden.h"
#include "support/run.h"
#include "support/scratch.h"

namespace report_test {

using support::check_golden;
using support::read_bytes;
using support::source_dir;
using support::write_bytes;
using scratch_dir = support::Scratch;

}  // namespace report_test

#endif
