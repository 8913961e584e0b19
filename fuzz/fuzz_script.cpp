// The stand-in host's action script reader, on any bytes as the script.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "standin.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The view spans exactly the given bytes: it may hold NULs and has no terminator.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<standin::Action> actions;
    std::string error;
    bool parsed = standin::parse_script(text, "fuzz.qivk", actions, error);
    if (!parsed) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        fuzz::check(error.rfind("fuzz.qivk:", 0) == 0, "the message does not name the script and line");
        return 0;
    }
    fuzz::check(error.empty(), "a message without a failure");
    // A script that yields no actions passes.
    for (const standin::Action& action : actions) fuzz::check(action.origin.rfind("fuzz.qivk:", 0) == 0, "an action without its origin");
    return 0;
}
