// The instruction line, typed into INSTR and confirmed in a stand-in session of the dialog, on
// any machine in either direction. The first byte picks machine and direction, the rest is typed.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "callbacks.h"
#include "catalogue.h"
#include "fuzz_support.h"
#include "standin.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    setenv("QIV_SYSLOG", "", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const int row = data[0] % BUILT_IN_MACHINE_COUNT;
    const int to_angles = data[0] / BUILT_IN_MACHINE_COUNT % 2;
    const bool listing = data[0] / (2 * BUILT_IN_MACHINE_COUNT) % 2 == 1;
    std::string line(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<standin::Action> actions;
    std::string error;
    const std::string script = "list " + std::to_string(row) + "\nset TYPE " + std::to_string(to_angles) +
                               "\nset OUTUG " + (listing ? "1" : "0") + "\n";
    fuzz::check(standin::parse_script(script, "fuzz", actions, error), "the fixed actions do not parse");
    // The typed text goes in as the host would take it from the keyboard: bytes, not UTF-8.
    standin::Action typed;
    typed.kind = standin::ActionKind::type_confirm;
    typed.item = "INSTR";
    typed.text = std::move(line);
    actions.push_back(std::move(typed));
    standin::SessionOptions options;
    options.source = standin::actions_source(std::move(actions));
    static const std::string dialog_file = QIV_SOURCE_DIR "/host/qiv_kinematics.dlg";
    standin::SessionRecord record = standin::run_session(options, [] {
        if (UF_initialize() != 0) return;
        int response = 0;
        UF_STYLER_create_dialog(dialog_file.c_str(), callback_table, CALLBACK_COUNT, nullptr, &response);
        UF_terminate();
    });
    fuzz::check(record.error.empty(), "an action could not be delivered");
    fuzz::check(record.dialogs_run == 1, "the dialog did not run");
    fuzz::check(record.leaked_values == 0, "a value record was not released");
    fuzz::check(record.initialize_depth == 0 && record.unbalanced_terminates == 0, "unbalanced initialise and terminate");
    // The calculation that follows writes back what the solver made of the line's values (on a
    // machine with fewer axes the conditioned vector need not be a unit vector).
    for (int n = 0; n < 9; ++n) {
        const standin::ItemState* field = record.item("REAL_" + std::to_string(n));
        fuzz::check(field != nullptr && std::isfinite(field->real), "a field is not a finite number");
    }
    return 0;
}
