// What the converter and qivk tests share: the date of every conversion, the toolbox's files.
#ifndef QIV_TESTS_BATCH_FILES_H
#define QIV_TESTS_BATCH_FILES_H

#include <string>

#include "support/files.h"
#include "support/portable.h"
#include "support/scratch.h"

namespace batch_test {

// The date line of every test conversion: 2023-11-14 22:13:20 UTC.
inline constexpr const char* EPOCH = "1700000000";
inline constexpr const char* EPOCH_DATE_TEXT = "Tue Nov 14 22:13:20 2023";
inline constexpr const char* EPOCH_DATE_LINE = "$$ Current date : Tue Nov 14 22:13:20 2023\n";

using portable::set_env;
using support::read_bytes;
using support::read_text;
using support::Scratch;
using support::source_dir;
using support::write_bytes;

// Windows' text-mode input hands a CR LF to the converter as LF alone, so an input with CR LF
// converts there without the blank its CR gives elsewhere; scripts/compare-windows-outputs
// compares those copies with the Linux build's.
inline bool cr_hidden_by_text_mode(const std::string& input) {
    return portable::TEXT_MODE_WRITES_CRLF && input.find('\r') != std::string::npos;
}
inline constexpr const char* CR_HIDDEN = "Windows text-mode input drops the CR of CR LF before the converter reads it";

}  // namespace batch_test

#endif
