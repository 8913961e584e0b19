/*
 * Turns numbers and untrusted bytes into text that can be put into a document, and answers the
 * small questions about a summary that its writers share. Both text cleaners run on one UTF-8
 * walker, which hands over each character with its bytes and marks malformed ones with -1; they
 * differ only in what they do with it. The append functions add to the caller's string, and
 * nothing here keeps state between calls.
 */
#include "markup.h"

#include <charconv>
#include <cmath>

#include "cp1251.h"
#include "fast_numbers.h"

void append_fixed(std::string& out, double x, int decimals) {
    char buffer[FIXED8_SIZE + 32];
    // The clamp bounds the digits after the point, which the fixed buffer has to hold.
    if (decimals > 30) decimals = 30;
    std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, decimals);
    // If the number does not fit, the range is empty and nothing is appended, rather than a
    // cut-off number.
    out.append(buffer, r.ec == std::errc() ? r.ptr : buffer);
}

void append_fixed8(std::string& out, double x) {
    char buffer[FIXED8_SIZE];
    out.append(buffer, write_fixed8(buffer, x));
}

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// Calls put(code point, its bytes) for every character of text; malformed sequences, overlong
// forms, surrogates and values beyond U+10FFFF come as -1 with the bytes they took.
template <typename Put>
void each_character(std::string_view text, Put put) {
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t start = pos;
        long cp = cp1251::decode_utf8(text.data(), text.size(), pos);
        const std::size_t length = pos - start;
        // The least value that needs this many bytes. A two-byte form of 0x2F is below 0x80, so it
        // is overlong and becomes -1.
        const long smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
        if (cp < smallest || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = -1;
        if (pos == start) ++pos;  // never stall on a lead byte the decoder refused at once
        put(cp, text.substr(start, pos - start));
    }
}

}  // namespace

// Text is taken as unescaped: a second pass would turn &amp; into &amp;amp;.
void append_escaped(std::string& out, std::string_view text) {
    each_character(text, [&out](long cp, std::string_view bytes) {
        switch (cp) {
        case '&': out += "&amp;"; return;
        case '<': out += "&lt;"; return;
        case '>': out += "&gt;"; return;
        case '"': out += "&quot;"; return;
        case '\'': out += "&#39;"; return;
        default: break;
        }
        // The -1 of a malformed sequence fails every one of these tests, so it is replaced as
        // well.
        const bool xml_char = cp == '\t' || cp == '\n' || cp == '\r' || (cp >= 0x20 && cp != 0xFFFE && cp != 0xFFFF);
        if (xml_char)
            out.append(bytes);
        else
            out.append(REPLACEMENT);
    });
}

std::string escaped(std::string_view text) {
    std::string out;
    append_escaped(out, text);
    return out;
}

std::string valid_utf8(std::string_view text) {
    std::string out;
    each_character(text, [&out](long cp, std::string_view bytes) { out.append(cp < 0 ? REPLACEMENT : bytes); });
    return out;
}

bool flag_applies(bool nc, int bit) {
    const unsigned flag = 1u << bit;
    return !nc || flag == PATH_LIMIT || flag == PATH_JUMP;
}

// The pointers lead into summary.first_flagged, so they hold only while the summary lives
// unchanged.
std::vector<const PathRow*> first_rows_with(const PathSummary& summary, int bit, std::size_t limit) {
    std::vector<const PathRow*> rows;
    for (const PathRow& row : summary.first_flagged) {
        if (rows.size() >= limit) break;
        if ((row.flags & (1u << bit)) != 0) rows.push_back(&row);
    }
    return rows;
}

bool axis_inside(const PathSummary& summary, int axis) {
    const MachineRowAxis& a = summary.machine.axes[axis];
    // Angles exactly at a limit count as inside, and a path without rows counts as inside too.
    return summary.rows == 0 || (summary.axis_min[axis] >= a.min && summary.axis_max[axis] <= a.max);
}

const char* verdict_text(const PathSummary& summary) { return summary.fits ? "fits" : "does not fit"; }
