/*
 * Makes CLSF and NC text from a seed, either plain or laced with malformed numbers, axes and line
 * ends. The whole-input functions hand a line function to one shared loop, which appends lines
 * until the requested size is reached. Choices and numbers are drawn from the one random state in
 * the InputGenerator, so adding, dropping or moving a single draw changes what follows for the
 * same seed. In odd mode a line is built first and then passes through odd_ending, which relies on
 * the line ending in a newline.
 */
#include "generate_input.h"

#include <cmath>
#include <cstdio>

namespace {

// splitmix64: the same sequence on every platform and library.
std::uint64_t next_random(InputGenerator& g) {
    // The state moves on before it is mixed, and the unsigned sums and products are meant to wrap
    // at 64 bits.
    std::uint64_t z = (g.state += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// A number in [0, count) for one draw. count must be above 0, since 0 would divide by zero.
int pick(InputGenerator& g, int count) { return static_cast<int>(next_random(g) % static_cast<std::uint64_t>(count)); }

// A value in [-1, 1) with 53 random bits.
double unit_random(InputGenerator& g) { return static_cast<double>(next_random(g) >> 11) * 0x1p-52 - 1.0; }

// pattern must take exactly one double. Text beyond 511 characters would be cut by snprintf.
std::string format(const char* pattern, double value) {
    char text[512];
    std::snprintf(text, sizeof text, pattern, value);
    return text;
}

// A tool axis of unit length.
void unit_axis(InputGenerator& g, double& i, double& j, double& k) {
    // Points of the cube are redrawn until one falls inside the unit ball, so no direction is
    // favoured as the cube's corners would be. Lengths up to 0.1 are redrawn too, which keeps the
    // divisor well away from zero. The number of draws therefore varies, three for each try.
    for (;;) {
        i = unit_random(g);
        j = unit_random(g);
        k = unit_random(g);
        double length = std::sqrt(i * i + j * j + k * k);
        if (length > 0.1 && length <= 1.0) {
            i /= length;
            j /= length;
            k /= length;
            return;
        }
    }
}

std::string typical_goto(InputGenerator& g) {
    double i, j, k;
    unit_axis(g, i, j, k);
    // Typical axes keep k at 0 or above; the negative side is left to odd_axis.
    k = std::fabs(k);
    return "GOTO/" + format("%.4f", 300 * unit_random(g)) + "," + format("%.4f", 300 * unit_random(g)) + "," +
           format("%.4f", 100 * unit_random(g)) + "," + format("%.7f", i) + "," + format("%.7f", j) + "," +
           format("%.7f", k) + "\n";
}

// A number as a CLSF or NC writer might print it, or in a spelling sscanf reads its own way.
std::string odd_number(InputGenerator& g) {
    // The last two spellings are about a byte outside ASCII. "\xe0" and "1" are separate literals
    // because a hex escape would otherwise take the 1 as a further digit.
    static const char* const spellings[] = {
        "inf", "-inf", "nan", "NAN", "infinity", "1e999", "-1e999", "1e-999", "0x1p-1", "0x1.8p1", "-0X.8P0", "0x",
        "+0.5", "+.5", "-.5", "5.", ".", "-", "+", "1e5", "1E-2", "1e", "1e+", "2.5e", "1.5.3", "1-2", "-0", "-0.0",
        "0.00000000", "1e-320", "4.9e-324", "1.7976931348623157e308", "00000000000000000000000000000000000001.5",
        "123456789012345678901234567890", "0.1000000000000000055511151231257827021181583404541015625", "1,", "7/",
        "\t0.6", "\v0.8", "\f1", "\r0", "  -0.3", "3\t", "1..2", "--1", "+-1", "0.0000000049999999", "0.000000005",
        "0.001953125", "-0.001953125", "\xe0" "1", "1\xe0"};
    // Cases 3 to 5 share the default, so half of the numbers are ordinary ones with seven
    // decimals.
    switch (pick(g, 6)) {
    case 0: return spellings[pick(g, static_cast<int>(sizeof spellings / sizeof *spellings))];
    // The exponent runs from -40 to 39, and 17 significant digits are enough to give the same
    // double back when read.
    case 1: return format("%.17g", unit_random(g) * std::ldexp(1.0, pick(g, 80) - 40));
    // A numerator of 1 gives 1/512 = 0.001953125, exact in binary and in nine decimals, and
    // halfway between 0.00195312 and 0.00195313. Odd numerators all end in such a 5.
    case 2: return format("%.9f", (pick(g, 2001) - 1000) / 512.0);  // ties of the eighth decimal
    default: return format("%.7f", unit_random(g));
    }
}

// Tool axes that stress the conditioning: off unit length, near the tolerance, zero, k < 0.
void odd_axis(InputGenerator& g, std::string& i, std::string& j, std::string& k) {
    // Deviations from length 1 on both sides of 1e-6, two of them as close to it as 9.99e-7 and
    // 1.0000001e-6.
    static const double near_unit[] = {1e-7, 5e-7, 9.99e-7, 1e-6, 1.0000001e-6, 1.01e-6, 2e-6, 1e-5};
    double x, y, z;
    unit_axis(g, x, y, z);
    // The seventh outcome leaves the unit axis as drawn.
    switch (pick(g, 7)) {
    case 0: {  // within or just beyond the tolerance of unit length
        double scale = 1.0 + (pick(g, 2) ? 1 : -1) * near_unit[pick(g, 8)];
        x *= scale, y *= scale, z *= scale;
        break;
    }
    case 1: x *= 3.5, y *= 3.5, z *= 3.5; break;
    case 2: x = y = z = 0; break;
    // Nearly zero but not zero, unlike the case before; even "%.7f" still prints it as 0.0000001.
    case 3: x = 1e-7, y = 0, z = 0; break;
    case 4: z = -std::fabs(z); break;
    // Straight along k, where i and j are zero and give no direction.
    case 5: x = 0, y = 0, z = pick(g, 2) ? 1 : -1; break;
    default: break;
    }
    // Seven decimals move each component by up to 5e-8, so the printed axis is slightly off the
    // computed length; 17 digits keep it exactly.
    const char* pattern = pick(g, 2) ? "%.7f" : "%.17g";
    i = format(pattern, x), j = format(pattern, y), k = format(pattern, z);
}

std::string odd_clsf_line(InputGenerator& g) {
    static const char* const words[] = {"GOTO/", "FROM/", "GOHOME/", " GOTO/", "goto/", "GOTO", "GOTO/ "};
    static const char* const others[] = {"$$ a comment\n", "$$\n", "PAINT/COLOR,31\n", "FEDRAT/MMPM,1200.0000\n",
                                         "TLDATA/MILL,10.0000,5.0000,75.0000,0.0000,0.0000\n", "\n", "END-OF-PATH\n",
                                         "GOTO/1,2,3\n", "GOTO/1,2,3,0,0\n", "GOTO/\n", "FROM/0,0,100\n"};
    std::string line;
    // One draw selects the oddity: 0 a fixed line, 1 a doubtful record word, 2 and 3 an odd
    // number, 4 odd separators, 5 trailing words. Kinds 6 to 9 keep the layout regular, so there
    // the oddity can come from the axis alone.
    const int kind = pick(g, 10);
    if (kind == 0) return others[pick(g, static_cast<int>(sizeof others / sizeof *others))];
    // The first three words are the well-formed ones, so kinds other than 1 index no further than
    // those.
    line = words[pick(g, kind == 1 ? 7 : 3)];
    std::string i, j, k;
    odd_axis(g, i, j, k);
    std::string fields[6] = {format("%.4f", 300 * unit_random(g)), format("%.4f", unit_random(g)),
                             format("%.4f", 50 * unit_random(g)), i, j, k};
    // Kind 2 may spoil any of the six fields, kind 3 one of the axis components.
    if (kind == 2) fields[pick(g, 6)] = odd_number(g);
    if (kind == 3) fields[3 + pick(g, 3)] = odd_number(g);
    static const char* const gaps[] = {",", ", ", " ", "/", ",,", " , ", "\t", ",\t"};
    // Kind 4 draws a separator anew before each field after the first, so one line can mix
    // several.
    for (int n = 0; n < 6; ++n) line += (n == 0 ? "" : (kind == 4 ? gaps[pick(g, 8)] : ",")) + fields[n];
    if (kind == 5) line += ",TRAILING,WORDS";
    return line + "\n";
}

std::string typical_nc_line(InputGenerator& g) {
    const long long n = g.line;
    char text[160];
    if (n % 100 == 0) std::snprintf(text, sizeof text, "N%lld G90 G1 X0 Y0 Z50. A0 C0\n", n);
    else if (n % 100 == 50) std::snprintf(text, sizeof text, "N%lld G91 (INCREMENTAL)\n", n);
    else
        std::snprintf(text, sizeof text, "N%lld X%.3f Y%.3f A%.3f C%.3f F1200.\n", n, 300 * unit_random(g),
                      300 * unit_random(g), 0.9 * unit_random(g), 5.5 * unit_random(g));
    return text;
}

std::string nc_run(InputGenerator& g) {
    // Texts to follow a letter. Some equal a mode in another spelling, such as "90.0" or "091",
    // others only come near one, such as "91.1", and the empty one leaves the letter without a
    // number.
    static const char* const runs[] = {"90", "91", "90.0", "91.1", " 91", "9 1", "+91", "091", "91.", "-90", "",
                                       " ", "-.+", "-", ".", "+", "5", "-5", " -5", "- 5", "+ 3", "-.5", ".5",
                                       "1.5.3", "1-2", "10", "-0", "0.001953125", "00000000000000000000000000045",
                                       "1234567890123456789012345678901234567890.5"};
    if (pick(g, 3) == 0) return format("%.3f", 400 * unit_random(g));
    return runs[pick(g, static_cast<int>(sizeof runs / sizeof *runs))];
}

std::string odd_nc_line(InputGenerator& g) {
    static const char* const fixed[] = {"G90\n", "G91\n", "G90 G91\n", "G91 G90\n", "G 91 A10\n", "(CUT) C30\n",
                                        "M30\n", "\n", "%\n", "(G91 COMMENT) A5\n", "GOTO G91 A1\n", "G91 A10\n",
                                        "A10\n", "G1G91A10B-5C+2\n", "N10 G90 G17 G01 A-.+ B 7\n",
                                        "(FACE) A-30. C45.\n", "A7 (C1) C2 ; B9\n", "A(x)10 G(;)91\n", "N5 (OPEN B5\n"};
    if (pick(g, 4) == 0) return fixed[pick(g, static_cast<int>(sizeof fixed / sizeof *fixed))];
    // Parentheses and the semicolon are drawn like letters, so comments open, close or stay open
    // at random places.
    static const char* const letters[] = {"G", "A", "B", "C", "X", "N", "F", "(", ")", " ", ";"};
    std::string line;
    for (int words = 1 + pick(g, 6); words > 0; --words) {
        line += letters[pick(g, static_cast<int>(sizeof letters / sizeof *letters))];
        line += nc_run(g);
        if (pick(g, 2)) line += " ";
    }
    return line + "\n";
}

// What no well-formed file holds: CR LF, NUL bytes, long lines and lines of the lengths around
// a piece's 127 characters.
std::string odd_ending(InputGenerator& g, std::string line) {
    // Nine of the fourteen outcomes leave the line alone. The others use size() - 1 or size() as a
    // bound, so the line must not be empty.
    switch (pick(g, 14)) {
    case 0: line.insert(line.size() - 1, 1, '\r'); break;
    // The position is at most that of the newline, so the NUL lands before the line end and the
    // text behind it is hidden from C string functions.
    case 1: line.insert(static_cast<std::size_t>(pick(g, static_cast<int>(line.size()))), 1, '\0'); break;
    case 2: line.insert(line.size() - 1, std::string(static_cast<std::size_t>(120 + pick(g, 300)), pick(g, 2) ? ',' : ' ')); break;
    case 3: {  // 125 to 130 characters with the line end
        std::size_t length = static_cast<std::size_t>(125 + pick(g, 6));
        // Shorter lines are padded before the newline: 40 characters with a length of 128 get 88
        // blanks. Longer lines stay as they are.
        if (line.size() < length) line.insert(line.size() - 1, std::string(length - line.size(), ' '));
        break;
    }
    case 4: line = line.substr(0, line.size() - 1) + line + "\r\n"; break;  // two records on one line
    default: break;
    }
    return line;
}

std::string generate(std::uint64_t seed, bool odd_lines, std::size_t bytes, std::string (*next)(InputGenerator&)) {
    InputGenerator g = make_generator(seed, odd_lines);
    std::string text;
    while (text.size() < bytes) text += next(g);
    // Odd inputs lose their last newline here, so the converters also meet a final line that is
    // not closed.
    if (odd_lines && !text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

InputGenerator make_generator(std::uint64_t seed, bool odd_lines) { return InputGenerator{seed, odd_lines, 0}; }

std::string next_clsf_line(InputGenerator& g) {
    std::string line;
    if (!g.odd_lines) {
        // Each run of 50 lines starts with two fixed records and goes on with 48 motions; the
        // fixed ones use no random draws.
        const long long n = g.line % 50;
        line = n == 0 ? "PAINT/COLOR,31\n" : n == 1 ? "FEDRAT/MMPM,1200.0000\n" : typical_goto(g);
    } else {
        // A third of the lines start out typical, but these too can receive an odd ending. The
        // content is drawn before the ending, as the argument is complete when odd_ending starts.
        line = odd_ending(g, pick(g, 3) == 0 ? typical_goto(g) : odd_clsf_line(g));
    }
    ++g.line;
    return line;
}

std::string next_nc_line(InputGenerator& g) {
    std::string line = g.odd_lines ? odd_ending(g, pick(g, 3) == 0 ? typical_nc_line(g) : odd_nc_line(g)) : typical_nc_line(g);
    // Advanced after the line is built, so numbering starts at N0 and typical_nc_line sees the
    // count of lines before it.
    ++g.line;
    return line;
}

std::string generate_clsf(std::uint64_t seed, bool odd_lines, std::size_t bytes) {
    return generate(seed, odd_lines, bytes, next_clsf_line);
}

std::string generate_nc(std::uint64_t seed, bool odd_lines, std::size_t bytes) {
    return generate(seed, odd_lines, bytes, next_nc_line);
}
