// The machines file reader on any bytes: a refusal leaves the catalogue untouched and says where,
// an accepted file gives rows that fit their fields and geometry that makes a machine of the row's
// model, and the catalogue written out reads back to the same rows, geometry and text.
#include <cstring>
#include <string>

#include "fuzz_support.h"
#include "machine_geometry.h"
#include "machines_file.h"

namespace {

bool rows_fit(const Catalogue& catalogue) {
    if (catalogue.size() < BUILT_IN_MACHINE_COUNT) return false;
    for (const MachineRecord& row : catalogue.rows) {
        if (std::memchr(row.name, '\0', MACHINE_NAME_SIZE) == nullptr || row.name[0] == '\0') return false;
        for (const MachineAxis& axis : row.axes)
            if (std::memchr(axis.label, '\0', AXIS_LABEL_SIZE) == nullptr || (axis.present && !(axis.min <= axis.max)))
                return false;
    }
    for (const auto& [number, g] : catalogue.geometry) {
        if (number < 0 || number >= catalogue.size()) return false;
        const Model model = machine_model(catalogue.rows[static_cast<std::size_t>(number)]);
        if (!is_solver_model(model)) return false;
        const MachineGeometry chain = chain_geometry(model);
        if (g.axis_count != chain.axis_count) return false;
        for (int n = 0; n < g.axis_count; ++n)
            if (!(g.axes[n].chain == chain.axes[n].chain)) return false;
        if ((g.mounted && !allowed_mounting(g)) || (!g.tcp && !g.mounted)) return false;
        if (g.tool_length && !(*g.tool_length >= 0.0)) return false;
        for (std::size_t n = 0; n < g.tool_lengths.size(); ++n)
            if (!(g.tool_lengths[n].length >= 0.0) || (n > 0 && g.tool_lengths[n - 1].tool >= g.tool_lengths[n].tool)) return false;
        for (const LinearTravel& range : g.linear)
            if (!(range.min <= range.max)) return false;
    }
    return true;
}

bool same_rows(const Catalogue& a, const Catalogue& b) {
    if (a.size() != b.size()) return false;
    for (int n = 0; n < a.size(); ++n)
        if (!same_record(a.rows[n], b.rows[n])) return false;
    return a.geometry == b.geometry;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    Catalogue catalogue;
    catalogue.rows.pop_back();  // a catalogue no reading gives, to see that a refusal keeps it
    const Catalogue before = catalogue;
    std::string error;
    if (!read_machines_file(text, "f.toml", catalogue, error)) {
        fuzz::check(same_rows(catalogue, before), "a refused file changed the catalogue");
        fuzz::check(error.rfind("f.toml:", 0) == 0 && error.find(": ", 7) != std::string::npos,
                    "a refusal without FILE:LINE:COLUMN: problem");
        return 0;
    }
    fuzz::check(rows_fit(catalogue), "an accepted file gave a row that does not fit its fields");
    const std::string written = machines_file_text(catalogue);
    Catalogue again;
    fuzz::check(read_machines_file(written, "w.toml", again, error), "the written catalogue is refused");
    fuzz::check(same_rows(again, catalogue), "the written catalogue reads back to other rows");
    fuzz::check(machines_file_text(again) == written, "the written catalogue writes another text");
    return 0;
}
