// Pieces the writers of report/ share: numbers as fixed decimals, text escaped for XML and HTML,
// and the wording of the summaries.
#ifndef QIV_REPORT_MARKUP_H
#define QIV_REPORT_MARKUP_H

#include <string>
#include <string_view>
#include <vector>

#include "qiv/path_types.h"

// x with exactly decimals digits after the point, as "%.*f" writes it in the C locale ("-0.0"
// included), whatever the platform's printf.
void append_fixed(std::string& out, double x, int decimals);

// x as "%.8f", the converters' own writer.
void append_fixed8(std::string& out, double x);

// text as XML and HTML character data or attribute value: & < > " ' as references; malformed
// UTF-8 and characters XML 1.0 cannot carry (controls other than tab, LF and CR) become U+FFFD,
// so that the document stays well-formed whatever bytes a record holds.
void append_escaped(std::string& out, std::string_view text);
std::string escaped(std::string_view text);

// text with malformed UTF-8 replaced by U+FFFD, nothing else changed.
std::string valid_utf8(std::string_view text);

// Whether a kind of flag can occur in this kind of file (orientation and pole are CLSF's only);
// the summaries leave the others out.
bool flag_applies(bool nc, int bit);

// The rows of first_flagged that carry the flag of this bit position, at most limit of them.
std::vector<const PathRow*> first_rows_with(const PathSummary& summary, int bit, std::size_t limit);

// Whether an axis's chosen angles stayed inside its travel limits.
bool axis_inside(const PathSummary& summary, int axis);

// "fits" or "does not fit".
const char* verdict_text(const PathSummary& summary);

#endif
