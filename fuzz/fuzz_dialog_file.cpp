// The stand-in host's dialog-file reader, on any bytes as the file.
#include <string>

#include "fuzz_support.h"
#include "standin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = fuzz::scratch_file("fuzz.dlg");
    // The reader takes a path, so the bytes go through a scratch file; each run truncates it,
    // leaving nothing of a longer earlier input.
    fuzz::write_file(path, data, size);
    standin::DialogState dialog;
    std::string error;
    bool read = standin::read_dialog_file(path, dialog, error);
    // One equality covers both directions: success needs an empty error, failure a non-empty one.
    fuzz::check(read == error.empty(), "a result without its message, or a message without a failure");
    if (!read) {
        fuzz::check(error.find(path) != std::string::npos, "the message does not name the file");
        fuzz::check(error.find('\n') == std::string::npos, "the message is not one line");
        return 0;
    }
    fuzz::check(!dialog.items.empty(), "a dialog without items");
    for (const standin::ItemState& item : dialog.items) {
        fuzz::check(!item.name.empty(), "an item without a name");
        if (item.kind == standin::ItemKind::choice) {
            // Starting from false makes a choice without options fail too. With options 0 and 2,
            // an integer of 1 matches neither and stops the run.
            bool valid = false;
            for (const auto& option : item.options) valid = valid || option.first == item.integer;
            fuzz::check(valid, "a choice whose value is none of its options");
        }
    }
    return 0;
}
