#include "cli.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "catalogue.h"
#include "cp1251.h"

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

// The folded code points of a UTF-8 text; false for malformed UTF-8.
bool folded(std::string_view utf8, std::u32string& out) {
    out.clear();
    for (std::size_t pos = 0; pos < utf8.size();) {
        long cp = cp1251::decode_utf8(utf8.data(), utf8.size(), pos);
        if (cp < 0) return false;
        out += fold(static_cast<char32_t>(cp));
    }
    return true;
}

// A row number is written with decimal digits only; "+3" or " 3" are names (and match none).
bool row_number(const char* text, int& row) {
    std::size_t n = std::strlen(text);
    if (n == 0 || n > 2) return false;
    for (std::size_t k = 0; k < n; ++k)
        if (!std::isdigit(static_cast<unsigned char>(text[k]))) return false;
    int value = std::atoi(text);
    if (value >= MACHINE_COUNT) return false;
    row = value;
    return true;
}

}  // namespace

bool find_machine(const char* text, int& row) {
    if (row_number(text, row)) return true;
    std::u32string wanted;
    if (!folded(text, wanted) || wanted.empty()) return false;
    std::u32string name;
    for (int n = 0; n < MACHINE_COUNT; ++n) {
        if (folded(cp1251::to_utf8(machine_catalogue[n].name), name) && name == wanted) {
            row = n;
            return true;
        }
    }
    return false;
}

bool parse_finite(const char* text, double& value) {
    // strtod alone would also take leading blanks, hexadecimal, "inf" and "nan".
    if (text[0] == '\0') return false;
    for (const char* p = text; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)) && std::strchr("+-.eE", *p) == nullptr) return false;
    char* end = nullptr;
    double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v)) return false;
    value = v;
    return true;
}

int finish_output(const char* command) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "%s: cannot write the standard output\n", command);
    return 1;
}
