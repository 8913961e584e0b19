/*
 * Builds the machine table at compile time. Each entry goes through row, which starts from a
 * zeroed record and has copy_text place the name and the three axis labels in their fixed-size
 * fields. Because the array is constexpr, a text that is too long or a row out of place stops the
 * build instead of surfacing in a running dialog. The dialog picks its records by index, so a
 * row's position and its method number have to agree.
 */
#include "catalogue.h"

#include "cp1251.h"

namespace {

template <int N>
constexpr void copy_text(char (&dst)[N], const char* src) {
    // The length test comes before each store, which keeps one byte for the terminator: a 32-byte
    // name takes 31 characters, a 10-byte label 9. A throw reached during constant evaluation is a
    // compile error.
    int n = 0;
    for (; src[n] != '\0'; ++n) {
        if (n + 1 >= N) throw "catalogue text does not fit its field";
        dst[n] = src[n];
    }
    for (; n < N; ++n) dst[n] = '\0';
}

struct Limits {
    // The table's braces fill these by position, lower bound first, so two swapped numbers would
    // still compile.
    double a_min, a_max, b_min, b_max, c_min, c_max;
};

constexpr MachineRecord row(std::int32_t method, std::int32_t type, const char* name,
                            std::int32_t has_a, std::int32_t has_b, std::int32_t has_c,
                            const char* label_a, const char* label_b, const char* label_c, Limits l) {
    MachineRecord r{};
    r.method = method;
    r.kinematic_type = type;
    copy_text(r.name, name);
    // A flag of 0 takes the axis out of the limit tests and the result texts even where limits are
    // given, as row 16 does for B* and E*.
    r.has_a = has_a;
    r.has_b = has_b;
    r.has_c = has_c;
    copy_text(r.label_a, label_a);
    copy_text(r.label_b, label_b);
    copy_text(r.label_c, label_c);
    r.a_min = l.a_min; r.a_max = l.a_max;
    r.b_min = l.b_min; r.b_max = l.b_max;
    r.c_min = l.c_min; r.c_max = l.c_max;
    return r;
}

// Five names mix Latin and Cyrillic look-alikes; the comment after each such row says which
// letters are Latin. They are typed here exactly that way.
}  // namespace

// The extern declaration in catalogue.h gives this constexpr array external linkage; without that
// include it would be local to this file and its users would not link.
constexpr MachineRecord machine_catalogue[MACHINE_COUNT] = {
    //  method type  name                               A  B  C  labels              A limits       B limits       C limits
    row(0,  SPHERICAL_TYPE, u8"Cферическиe"_cp1251,     1, 1, 0, "Theta", "Phi", "r", {0, 180,       0, 360,        0, 0}),  // Latin C, e
    row(1,  7,  u8"MAG3ex"_cp1251,                      1, 0, 1, "A", "B", "C",       {-110, 110,    0, 0,          -360, 360}),
    row(2,  0,  u8"Variaxis-630"_cp1251,                1, 0, 1, "A", "B", "C",       {-120, 30,     0, 0,          -360, 360}),
    row(3,  1,  u8"DMU-50ev"_cp1251,                    0, 1, 1, "A", "B", "C",       {0, 0,         0, 180,        -360, 360}),
    row(4,  0,  u8"DMU-125PA"_cp1251,                   1, 0, 1, "A", "B", "C",       {-120, 10,     0, 0,          -360, 360}),
    row(5,  2,  u8"DMU-125PB"_cp1251,                   0, 1, 1, "A", "B", "C",       {0, 0,         0, 180,        -360, 360}),
    row(6,  2,  u8"DMU-200PT"_cp1251,                   0, 1, 1, "A", "B", "C",       {0, 0,         0, 180,        -360, 360}),
    row(7,  3,  u8"V-STAR (+POGO)"_cp1251,              0, 1, 1, "A", "B", "C",       {0, 0,         -110, 110,     -400, 400}),
    row(8,  3,  u8"BФ-5BC"_cp1251,                      0, 1, 1, "A", "B", "C",       {0, 0,         -110, 110,     -360, 360}),  // Latin B, -5BC
    row(9,  4,  u8"FSQV-80KR"_cp1251,                   1, 1, 0, "A", "B", "C",       {-180, 30,     -90, 90,       0, 0}),
    row(10, 4,  u8"MA655c5"_cp1251,                     1, 1, 0, "A", "B", "C",       {-21.5, 21.5,  -21.5, 21.5,   0, 0}),
    row(11, 4,  u8">ФП-14В7"_cp1251,                    1, 1, 0, "A", "B", "C",       {-21.5, 21.5,  -21.5, 21.5,   0, 0}),  // Cyrillic ФП and В
    row(12, 3,  u8"NC-1325IP"_cp1251,                   0, 1, 1, "A", "B", "C",       {0, 0,         -105, 105,     -200, 200}),
    row(13, 5,  u8"PФП-6K"_cp1251,                      1, 0, 1, "A", "B", "C",       {-30, 30,      0, 0,          -270, 270}),  // Latin P, K
    row(14, 6,  u8"AGP630-800b"_cp1251,                 0, 1, 0, "A", "B", "C",       {0, 0,         -360, 360,     0, 0}),
    row(15, 3,  u8"DMU-35M"_cp1251,                     0, 1, 1, "A", "B", "C",       {0, 0,         -15, 105,      -360, 360}),
    row(16, 8,  u8"Kлеп. авт. Ipac"_cp1251,             1, 0, 0, "A", "B*", "E*",     {-180, 180,    -12, 12,       -360, 360}),  // Latin K, Ipac
    row(17, NO_KINEMATICS_TYPE, u8"none"_cp1251,        0, 0, 0, "A", "B", "C",       {0, 0,         0, 0,          0, 0}),
};
// Every row in place and in order: a missing row would be zero-filled silently.
static_assert([] {
    // Dropping row 5, for example, puts method 6 at index 5 and fails the build. The name test is
    // needed for index 0, where a zero-filled record would have the right method number.
    for (int n = 0; n < MACHINE_COUNT; ++n)
        if (machine_catalogue[n].method != n || machine_catalogue[n].name[0] == '\0') return false;
    return true;
}());
