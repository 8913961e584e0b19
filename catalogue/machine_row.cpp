/*
 * Turns catalogue records into rows that carry UTF-8 text, and finds the row a typed text means.
 * machine_rows numbers the rows by their catalogue index, and the lookups work on that list alone.
 * find_machine tries the text as a number, then as a name compared by machine_name_key;
 * nearest_machine_names ranks near misses by the same key.
 */
#include "machine_row.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>

#include "cp1251.h"

namespace {

// A row number is written with decimal digits only, at most as many as the last row's number
// needs (but two at least: "07" is row 7); "+3" or " 3" are names (and match none).
bool row_number(const std::vector<MachineRow>& rows, const char* text, int& row) {
    std::size_t n = std::strlen(text);
    // With 150 rows the last number is 149, so three digits are taken: "007" is row 7 and "0007"
    // is a name. The length is checked before atoi, which has no defined result for a number
    // beyond int.
    const std::size_t digits = std::max<std::size_t>(2, std::to_string(rows.size() - 1).size());
    if (n == 0 || n > digits) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    int value = std::atoi(text);
    if (value >= static_cast<int>(rows.size())) return false;
    row = value;
    return true;
}

// Levenshtein distance kept in two rows: previous[j] is the cost of turning the first i - 1
// characters of a into the first j of b. "abc" to "abd" is one replacement, so 1.
std::size_t edit_distance(const std::u32string& a, const std::u32string& b) {
    std::vector<std::size_t> previous(b.size() + 1), current(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) previous[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        current[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j)
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + (a[i - 1] != b[j - 1])});
        std::swap(previous, current);
    }
    return previous[b.size()];
}

}  // namespace

MachineRow machine_row(const Catalogue& catalogue, int number) {
    const MachineRecord& record = catalogue.rows[static_cast<std::size_t>(number)];
    MachineRow row;
    row.number = number;
    row.name = cp1251::to_utf8(record.name);
    row.model = machine_model(record);
    for (int n = 0; n < AXIS_COUNT; ++n) {
        const MachineAxis& axis = record.axes[n];
        row.axes[n] = MachineRowAxis{axis.present, cp1251::to_utf8(axis.label), axis.min, axis.max};
    }
    return row;
}

std::vector<MachineRow> machine_rows(const Catalogue& catalogue) {
    std::vector<MachineRow> rows;
    rows.reserve(static_cast<std::size_t>(catalogue.size()));
    for (int n = 0; n < catalogue.size(); ++n) rows.push_back(machine_row(catalogue, n));
    return rows;
}

bool find_machine(const std::vector<MachineRow>& rows, const char* text, int& row) {
    if (row_number(rows, text, row)) return true;
    std::u32string wanted;
    // An empty key is refused, or blank text would match a row whose key is empty too.
    if (!machine_name_key(text, wanted) || wanted.empty()) return false;
    std::u32string name;
    for (const MachineRow& m : rows) {
        if (machine_name_key(m.name, name) && name == wanted) {
            row = m.number;
            return true;
        }
    }
    return false;
}

std::vector<std::string> nearest_machine_names(const std::vector<MachineRow>& rows, const char* text) {
    constexpr std::size_t MAX_SHOWN = 3;
    std::u32string wanted, name;
    // Equal distances stay in insertion order, so ties are listed in row order.
    std::multimap<std::size_t, std::string> by_distance;
    if (machine_name_key(text, wanted) && !wanted.empty()) {
        for (const MachineRow& m : rows) {
            if (!machine_name_key(m.name, name)) continue;
            // A typo or two, or a name cut short: anything further is no hint.
            const std::size_t distance = std::min(edit_distance(wanted, name),
                                                  name.compare(0, wanted.size(), wanted) == 0 ? 1 : SIZE_MAX);
            // 5 characters allow a distance of 2, 12 allow 4. A name that starts with the wanted
            // text counts as 1 at most, however long its rest.
            if (distance <= std::max<std::size_t>(2, wanted.size() / 3)) by_distance.emplace(distance, m.name);
        }
    }
    std::vector<std::string> nearest;
    for (auto it = by_distance.begin(); it != by_distance.end() && nearest.size() < MAX_SHOWN; ++it)
        nearest.push_back(it->second);
    return nearest;
}
