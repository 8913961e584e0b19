#include "catalogue.h"

#include <cstring>
#include <string>

#include "cp1251.h"

namespace {

template <int N>
constexpr void copy_text(char (&dst)[N], const char* src) {
    int n = 0;
    for (; src[n] != '\0'; ++n) {
        if (n + 1 >= N) throw "catalogue text does not fit its field";
        dst[n] = src[n];
    }
    for (; n < N; ++n) dst[n] = '\0';
}

constexpr MachineRecord row(std::int32_t type, const char* name, MachineAxis first, MachineAxis second,
                            MachineAxis third, MachineRules rules = {}) {
    MachineRecord r{};
    r.kinematic_type = type;
    copy_text(r.name, name);
    r.axes[0] = first;
    r.axes[1] = second;
    r.axes[2] = third;
    r.rules = rules;
    return r;
}

// Five names mix Latin and Cyrillic look-alikes; the comment after each such row says which
// letters are Latin. They are typed here exactly that way.
//
// To vector, every axis a machine has is wrapped by one turn, with two exceptions: Theta is a
// polar angle (half a turn), and the V-STAR's table turns ±400 degrees, so its C is only taken
// back by one turn when beyond that. The NC-1325IP's table turns ±200 degrees: its first
// solution is brought within that.
}  // namespace

constexpr MachineRecord built_in_machines[BUILT_IN_MACHINE_COUNT] = {
    //  type  name                                   first axis              second axis            third axis
    row(SPHERICAL_TYPE, u8"Cферическиe"_cp1251,      {1, "Theta", 0, 180},  {1, "Phi", 0, 360},    {0, "r", 0, 0},  // Latin C, e
        {.wrap_period = {180, 360, 0}}),
    row(7,  u8"MAG3ex"_cp1251,                       {1, "A", -110, 110},   {0, "B", 0, 0},        {1, "C", -360, 360},
        {.wrap_period = {360, 0, 360}}),
    row(0,  u8"Variaxis-630"_cp1251,                 {1, "A", -120, 30},    {0, "B", 0, 0},        {1, "C", -360, 360},
        {.wrap_period = {360, 0, 360}}),
    row(1,  u8"DMU-50ev"_cp1251,                     {0, "A", 0, 0},        {1, "B", 0, 180},      {1, "C", -360, 360},
        {.wrap_period = {0, 360, 360}, .mirror_negative_k = true, .report = RowReport::extra_solutions}),
    row(0,  u8"DMU-125PA"_cp1251,                    {1, "A", -120, 10},    {0, "B", 0, 0},        {1, "C", -360, 360},
        {.wrap_period = {360, 0, 360}, .raise_zero_k = true}),
    row(2,  u8"DMU-125PB"_cp1251,                    {0, "A", 0, 0},        {1, "B", 0, 180},      {1, "C", -360, 360},
        {.wrap_period = {0, 360, 360}, .mirror_negative_k = true, .report = RowReport::extra_solutions}),
    row(2,  u8"DMU-200PT"_cp1251,                    {0, "A", 0, 0},        {1, "B", 0, 180},      {1, "C", -360, 360},
        {.wrap_period = {0, 360, 360}, .mirror_negative_k = true, .report = RowReport::extra_solutions}),
    row(3,  u8"V-STAR (+POGO)"_cp1251,               {0, "A", 0, 0},        {1, "B", -110, 110},   {1, "C", -400, 400},
        {.wrap_period = {0, 360, 0}, .c_turn = CTurn::typed}),
    row(3,  u8"BФ-5BC"_cp1251,                       {0, "A", 0, 0},        {1, "B", -110, 110},   {1, "C", -360, 360},  // Latin B, -5BC
        {.wrap_period = {0, 360, 360}}),
    row(4,  u8"FSQV-80KR"_cp1251,                    {1, "A", -180, 30},    {1, "B", -90, 90},     {0, "C", 0, 0},
        {.wrap_period = {360, 360, 0}, .report = RowReport::one_to_one}),
    row(4,  u8"MA655c5"_cp1251,                      {1, "A", -21.5, 21.5}, {1, "B", -21.5, 21.5}, {0, "C", 0, 0},
        {.wrap_period = {360, 360, 0}, .raise_zero_k = true, .mirror_negative_k = true, .report = RowReport::one_to_one}),
    row(4,  u8">ФП-14В7"_cp1251,                     {1, "A", -21.5, 21.5}, {1, "B", -21.5, 21.5}, {0, "C", 0, 0},  // Cyrillic ФП and В
        {.wrap_period = {360, 360, 0}, .raise_zero_k = true, .mirror_negative_k = true, .report = RowReport::one_to_one}),
    row(3,  u8"NC-1325IP"_cp1251,                    {0, "A", 0, 0},        {1, "B", -105, 105},   {1, "C", -200, 200},
        {.wrap_period = {0, 360, 360}, .c_turn = CTurn::solved}),
    row(5,  u8"PФП-6K"_cp1251,                       {1, "A", -30, 30},     {0, "B", 0, 0},        {1, "C", -270, 270},  // Latin P, K
        {.wrap_period = {360, 0, 360}, .raise_zero_k = true, .mirror_negative_k = true}),
    row(6,  u8"AGP630-800b"_cp1251,                  {0, "A", 0, 0},        {1, "B", -360, 360},   {0, "C", 0, 0},
        {.wrap_period = {0, 360, 0}, .must_be_zero = VectorComponent::j}),
    row(3,  u8"DMU-35M"_cp1251,                      {0, "A", 0, 0},        {1, "B", -15, 105},    {1, "C", -360, 360},
        {.wrap_period = {0, 360, 360}}),
    row(8,  u8"Kлеп. авт. Ipac"_cp1251,              {1, "A", -180, 180},   {0, "B*", -12, 12},    {0, "E*", -360, 360},  // Latin K, Ipac
        {.wrap_period = {360, 0, 0}, .must_be_zero = VectorComponent::i}),
    row(NO_KINEMATICS_TYPE, u8"none"_cp1251,         {0, "A", 0, 0},        {0, "B", 0, 0},        {0, "C", 0, 0}),
};
// Every row in place: a missing row would be zero-filled silently.
static_assert([] {
    for (const MachineRecord& r : built_in_machines)
        if (r.name[0] == '\0') return false;
    return true;
}());

namespace {

struct LookAlike {
    char32_t cyrillic;
    char32_t latin;
};

// Five catalogue names mix the two scripts, so a user cannot know which one to type.
// Both sides are folded to Latin before comparing. Lower-case к is here because the names are
// shown in fonts where it reads as k.
constexpr LookAlike look_alikes[] = {
    {U'А', U'A'}, {U'В', U'B'}, {U'Е', U'E'}, {U'К', U'K'}, {U'М', U'M'}, {U'Н', U'H'},
    {U'О', U'O'}, {U'Р', U'P'}, {U'С', U'C'}, {U'Т', U'T'}, {U'Х', U'X'}, {U'І', U'I'},
    {U'а', U'a'}, {U'е', U'e'}, {U'к', U'k'}, {U'о', U'o'}, {U'р', U'p'}, {U'с', U'c'},
    {U'у', U'y'}, {U'х', U'x'}, {U'і', U'i'},
};

char32_t fold(char32_t cp) {
    for (const LookAlike& l : look_alikes)
        if (l.cyrillic == cp) return l.latin;
    return cp;
}

// The letters of the catalogue's two scripts; every other code point is its own case.
char32_t lower(char32_t cp) {
    if (cp >= U'A' && cp <= U'Z') return cp + 0x20;
    if (cp >= U'А' && cp <= U'Я') return cp + 0x20;
    if (cp >= U'Ѐ' && cp <= U'Џ') return cp + 0x50;
    return cp;
}
char32_t upper(char32_t cp) {
    if (cp >= U'a' && cp <= U'z') return cp - 0x20;
    if (cp >= U'а' && cp <= U'я') return cp - 0x20;
    if (cp >= U'ѐ' && cp <= U'џ') return cp - 0x50;
    return cp;
}
bool is_cyrillic(char32_t cp) { return cp >= U'Ѐ' && cp <= U'ӿ'; }

// One key for a letter in either case and either script: "в" is the lower case of "В", which
// reads as "B", so all three are "b".
char32_t key(char32_t cp) {
    char32_t k = lower(fold(cp));
    return is_cyrillic(k) ? lower(fold(upper(cp))) : k;
}

bool same_axis(const MachineAxis& a, const MachineAxis& b) {
    return a.present == b.present && std::strcmp(a.label, b.label) == 0 && a.min == b.min && a.max == b.max;
}

}  // namespace

std::string_view trimmed_machine_name(std::string_view utf8) {
    constexpr std::string_view no_break_space = "\xC2\xA0";
    for (bool trimmed = true; trimmed;) {
        trimmed = false;
        for (std::string_view blank : {std::string_view(" "), std::string_view("\t"), no_break_space}) {
            if (utf8.starts_with(blank)) utf8.remove_prefix(blank.size()), trimmed = true;
            if (utf8.ends_with(blank)) utf8.remove_suffix(blank.size()), trimmed = true;
        }
    }
    return utf8;
}

bool machine_name_key(std::string_view utf8, std::u32string& out) {
    out.clear();
    for (std::size_t pos = 0; pos < utf8.size();) {
        long cp = cp1251::decode_utf8(utf8.data(), utf8.size(), pos);
        if (cp < 0) return false;
        out += key(static_cast<char32_t>(cp));
    }
    return true;
}

bool same_machine_name(std::string_view utf8_a, std::string_view utf8_b) {
    std::u32string a;
    std::u32string b;
    return machine_name_key(utf8_a, a) && !a.empty() && machine_name_key(utf8_b, b) && a == b;
}

int find_machine_row(const Catalogue& catalogue, std::string_view utf8_name) {
    for (int n = 0; n < catalogue.size(); ++n)
        if (same_machine_name(cp1251::to_utf8(catalogue.rows[n].name), utf8_name)) return n;
    return -1;
}

bool same_record(const MachineRecord& a, const MachineRecord& b) {
    if (a.kinematic_type != b.kinematic_type || std::strcmp(a.name, b.name) != 0) return false;
    for (int n = 0; n < AXIS_COUNT; ++n)
        if (!same_axis(a.axes[n], b.axes[n]) || a.rules.wrap_period[n] != b.rules.wrap_period[n]) return false;
    const MachineRules& x = a.rules;
    const MachineRules& y = b.rules;
    return x.c_turn == y.c_turn && x.raise_zero_k == y.raise_zero_k && x.mirror_negative_k == y.mirror_negative_k &&
           x.must_be_zero == y.must_be_zero && x.report == y.report;
}
