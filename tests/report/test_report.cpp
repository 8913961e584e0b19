// The path writers: CSV and JSON layouts, the summary for people, the picture and the page.
// Golden files in tests/report/golden (see its README) are compared byte for byte;
// QIV_UPDATE_GOLDEN=1 rewrites them, and the hand-written lines below keep a rewrite from
// confirming itself.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "../../report/markup.h"
#include "qiv/path_report.h"
#include "report_files.h"
#include "report_paths.h"
#include "support/heavy.h"

namespace {

using namespace report_test;

// One path in each of the five formats, kept as whole strings so that a test can search or compare
// them.
struct Outputs {
    std::string csv, json, text, svg, html;
};

// Runs one path through each writer. The CSV and the picture's samples take the rows one by one;
// JSON and text need only the summary, and the picture and the page need the summary plus the
// samples.
Outputs write_all(const TestPath& p) {
    Outputs o;
    PathCsvWriter csv(p.summary.machine, string_sink(o.csv));
    PathSamples samples(p.summary.machine, p.summary.max_step);
    for (const PathRow& row : p.rows) {
        // The sink appends to a string and nothing should fail here, so a false from add is
        // already an error.
        EXPECT_TRUE(csv.add(row));
        samples.add(row);
    }
    // The writer holds rows back in a buffer, so o.csv is complete only after finish.
    EXPECT_TRUE(csv.finish());
    o.json = path_json(p.summary);
    o.text = path_summary_text(p.summary);
    // Picture and page share one samples object, which must have received every row by now.
    o.svg = path_svg(p.summary, samples);
    o.html = path_page(p.summary, samples);
    return o;
}

// One golden folder. The path is a function rather than a value, so the rows are built when the
// test runs and not when the cases are registered.
struct GoldenCase {
    const char* folder;
    TestPath (*path)();
    // The formats to compare; small_nc leaves out svg and html, so its folder needs no such files.
    std::vector<std::string> files;         // expected.<ext>
    std::vector<std::string> hand_checked;  // whole lines of the CSV
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of GoldenCase. Without it a failure would show the struct as raw bytes.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.folder; }

class golden : public testing::TestWithParam<GoldenCase> {};

// Compares each listed format with its expected file, then looks for the hand-written text in the
// CSV. That second check does not read the golden files, so rewriting them cannot satisfy it.
TEST_P(golden, outputs_are_byte_exact) {
    const GoldenCase& c = GetParam();
    const std::filesystem::path folder = source_dir() / "tests" / "report" / "golden" / c.folder;
    const Outputs o = write_all(c.path());
    for (const std::string& ext : c.files) {
        // Every extension other than csv, json, txt and svg selects the page, so a new format
        // needs its own branch here.
        const std::string& written = ext == "csv" ? o.csv : ext == "json" ? o.json : ext == "txt" ? o.text
                                   : ext == "svg" ? o.svg : o.html;
        const std::filesystem::path expected = folder / ("expected." + ext);
        check_golden(written, expected);
    }
    // The entries are searched for anywhere in the CSV, so a fragment of a row will do; a leading
    // or trailing \n ties it to the start or the end of a line.
    for (const std::string& line : c.hand_checked) EXPECT_NE(o.csv.find(line), std::string::npos) << "missing: " << line;
}

INSTANTIATE_TEST_SUITE_P(
    folders, golden,
    testing::Values(GoldenCase{"small_clsf", small_clsf, {"csv", "json", "txt", "svg", "html"},
                               {"line,i,j,k,a,b,c,solution,flags\n",
                                "3,0.00000000,-0.00000000,1.00000000,0.00000000,0.00000000,0.00000000,1,pole\n",
                                "\n35,0.", ",60.00000000,2,limit\n", ",112.00000000,0.00000000,60.00000000,2,limit\n",
                                ",88.00000000,0.00000000,0.00000000,1,jump\n"}},
                    GoldenCase{"small_nc", small_nc, {"csv", "json", "txt"},
                               {"line,i,j,k,a,b,c,solution,flags\n",
                                "3,0.00000000,-0.50000000,0.86602540,-30.00000000,0.00000000,5.00000000,,\n",
                                "4,0.00000000,-0.90000000,0.43588990,-125.00000000,0.00000000,5.00000000,,limit+jump\n"}}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.folder); });

// --- CSV ---

TEST(csv, axis_the_machine_lacks_is_zero_and_flags_join_in_bit_order) {
    TestPath p = small_nc();
    std::string out;
    PathCsvWriter csv(p.summary.machine, string_sink(out));
    // B is given as 99 although the machine has only A and C, so the 99 must come out as
    // 0.00000000. The flags are OR-ed in another order than they print, which shows that the order
    // comes from the bits.
    csv.add(row(7, 1, 2, 3, 4, 99, 6, 3, PATH_LIMIT | PATH_POLE | PATH_JUMP | PATH_ORIENTATION, "x"));
    csv.finish();
    EXPECT_EQ(out, "line,i,j,k,a,b,c,solution,flags\n"
                   "7,1.00000000,2.00000000,3.00000000,4.00000000,0.00000000,6.00000000,3,"
                   "limit+orientation+jump+pole\n");
    EXPECT_EQ(path_flag_names(0), "");
}

// Feeds the same rows to two writers, one collecting into a string and one into a sink that
// records its calls. The output must be identical, cut into more than ten blocks of less than 80
// KiB each.
TEST(csv, streams_in_blocks_that_add_up_to_the_whole) {
    const long count = 50000;
    const MachineRow m = long_machine();
    std::string whole, pieces;
    std::size_t calls = 0, largest = 0;
    PathCsvWriter one(m, string_sink(whole));
    // The sink returns true to say that the block was written; a false would stop the writer.
    PathCsvWriter blocks(m, [&](std::string_view bytes) {
        ++calls;
        largest = std::max(largest, bytes.size());
        pieces.append(bytes);
        return true;
    });
    for (long n = 0; n < count; ++n) {
        PathRow r = long_row(n, count);
        one.add(r);
        blocks.add(r);
        // Nothing may reach the sink after a single row, which would mean one write per row
        // instead of blocks.
        if (n == 0) {
            EXPECT_EQ(calls, 0u) << "the first row went out alone";
        }
    }
    EXPECT_TRUE(one.finish());
    EXPECT_TRUE(blocks.finish());
    EXPECT_EQ(pieces, whole);
    EXPECT_GT(calls, 10u);
    EXPECT_LT(largest, 80u * 1024);
    // One line for each row and one for the header.
    EXPECT_EQ(std::count(whole.begin(), whole.end(), '\n'), count + 1);
}

// The sink accepts its first block and refuses the second. From then on the writer must not call
// it again, neither from add nor from finish, so the count stays at 2, and add, finish and ok must
// all tell of the failure.
TEST(csv, a_failed_write_stops_the_writer_and_is_reported) {
    const long count = 20000;
    std::size_t calls = 0;
    PathCsvWriter csv(long_machine(), [&](std::string_view) { return ++calls < 2; });
    bool all_ok = true;
    // add stands on the left of && so that it still runs after the first failure; the other way
    // round the loop would stop testing the writer there.
    for (long n = 0; n < count; ++n) all_ok = csv.add(long_row(n, count)) && all_ok;
    EXPECT_FALSE(all_ok);
    EXPECT_FALSE(csv.finish());
    EXPECT_FALSE(csv.ok());
    EXPECT_EQ(calls, 2u);

    // Even a failure at the very end, where only finish writes.
    PathCsvWriter last(long_machine(), [](std::string_view) { return false; });
    // A single row stays in the buffer, so add succeeds and only finish meets the failing sink.
    EXPECT_TRUE(last.add(long_row(0, 10)));
    EXPECT_FALSE(last.finish());
}

// --- JSON ---

TEST(json, reads_back_with_nulls_where_there_is_no_line) {
    const nlohmann::json j = nlohmann::json::parse(path_json(small_nc().summary));
    EXPECT_EQ(j["machine"]["name"], "Variaxis 630");
    EXPECT_EQ(j["rows"], 5);
    EXPECT_EQ(j["fits"], false);
    EXPECT_EQ(j["flags"]["limit"]["first_line"], 4);
    EXPECT_TRUE(j["flags"]["orientation"]["first_line"].is_null());
    EXPECT_EQ(j["flags"]["orientation"]["count"], 0);
    EXPECT_EQ(j["largest_jump"]["line"], 4);
    EXPECT_DOUBLE_EQ(j["largest_jump"]["degrees"].get<double>(), 95.0);
    EXPECT_FALSE(j["axes"].contains("b"));
    EXPECT_DOUBLE_EQ(j["axes"]["a"]["limits"]["min"].get<double>(), -120.0);
    EXPECT_DOUBLE_EQ(j["axes"]["a"]["travel"].get<double>(), 220.0);
    EXPECT_DOUBLE_EQ(j["total_travel"].get<double>(), 225.0);
    EXPECT_EQ(j["committed_early"], false);

    // A default summary has no rows, no axes and no jump: the line must be null rather than a
    // number, and axes an empty object.
    PathSummary none;
    const nlohmann::json empty = nlohmann::json::parse(path_json(none));
    EXPECT_TRUE(empty["largest_jump"]["line"].is_null());
    EXPECT_TRUE(empty["axes"].empty());
}

// Only the broken bytes turn into U+FFFD. In C3 28 the first byte announces a continuation that
// does not follow, so it is replaced while 28, a plain "(", stays.
TEST(json, malformed_utf8_in_names_is_replaced_not_thrown) {
    PathSummary s = small_nc().summary;
    s.machine.name = "bad \xC3\x28 \xFF";
    s.file = "\xE9t\xE9.nc";  // Latin-1 bytes, as a file name may hold
    const nlohmann::json j = nlohmann::json::parse(path_json(s));
    EXPECT_EQ(j["machine"]["name"], "bad \xEF\xBF\xBD( \xEF\xBF\xBD");
    EXPECT_EQ(j["file"], "\xEF\xBF\xBDt\xEF\xBF\xBD.nc");
}

// --- escaping ---

TEST(escaping, markup_special_characters_and_bytes_xml_cannot_carry) {
    // A std::string and not a char pointer, because one input holds a NUL byte; its length of 5 is
    // given explicitly so that the x after the NUL is kept.
    struct Case {
        std::string in, out;
    };
    // A lead byte with its continuation bytes gives one U+FFFD when the sequence is cut short,
    // overlong, a surrogate, beyond U+10FFFF or the noncharacter U+FFFF. Bytes that form no
    // sequence, like the four cp1251 letters, give one each. The overlong pair C0 BC would decode
    // to "<" in a lax decoder, so it must not pass. Tab, LF and CR stay, since XML allows them;
    // other control characters are replaced.
    const Case cases[] = {
        {"plain GOTO/1,2,3", "plain GOTO/1,2,3"},
        {"<a href=\"x\">&amp;'</a>", "&lt;a href=&quot;x&quot;&gt;&amp;amp;&#39;&lt;/a&gt;"},
        {"]]> <!-- -->", "]]&gt; &lt;!-- --&gt;"},
        {"Стол №5", "Стол №5"},
        {"tab\tLF\nCR\r", "tab\tLF\nCR\r"},
        {std::string("nul\0x", 5), "nul\xEF\xBF\xBDx"},
        {"bell\x07 esc\x1B", "bell\xEF\xBF\xBD esc\xEF\xBF\xBD"},
        {"cp1251 \xD1\xF2\xEE\xEB", "cp1251 \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut \xE2\x80", "cut \xEF\xBF\xBD"},
        {"overlong \xC0\xBC", "overlong \xEF\xBF\xBD"},
        {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD"},
        {"beyond \xF4\x90\x80\x80", "beyond \xEF\xBF\xBD"},
        {"nonchar \xEF\xBF\xBF", "nonchar \xEF\xBF\xBD"},
        {"astral \xF0\x9F\x94\xA7", "astral \xF0\x9F\x94\xA7"},
    };
    for (const Case& c : cases) EXPECT_EQ(escaped(c.in), c.out) << c.in;
    // valid_utf8 repairs the bytes but leaves markup characters alone, so text bound for markup
    // needs escaped.
    EXPECT_EQ(valid_utf8("a<\xFF>"), "a<\xEF\xBF\xBD>");
}

// A path whose every name and text tries to break out of its markup.
TestPath hostile_path() {
    // Starts from a valid path and changes only the summary: its names, a label and its own copies
    // of the flagged rows. The text in p.rows stays as it was.
    TestPath p = small_clsf();
    p.summary.machine.name = "</title><script>alert(1)</script> & \xFF\x01";
    p.summary.machine.axes[0].label = "A<\"x\">";
    p.summary.file = "a'b\"c<d>&e]]>.cls";
    for (PathRow& r : p.summary.first_flagged) r.text = "</td></tr><script>x()</script> \x02 \xC3";
    return p;
}

// Checks both directions: the raw forms must be absent and the escaped ones present, so a writer
// that simply dropped the names would fail too.
TEST(escaping, no_name_or_text_reaches_the_markup_raw) {
    const Outputs o = write_all(hostile_path());
    for (const std::string* doc : {&o.svg, &o.html}) {
        EXPECT_EQ(doc->find("<script"), std::string::npos);
        EXPECT_EQ(doc->find("</title><"), std::string::npos);
        EXPECT_EQ(doc->find("A<\""), std::string::npos);
        EXPECT_NE(doc->find("&lt;/title&gt;&lt;script&gt;alert(1)&lt;/script&gt; &amp; \xEF\xBF\xBD\xEF\xBF\xBD"),
                  std::string::npos);
        EXPECT_NE(doc->find("a&#39;b&quot;c&lt;d&gt;&amp;e]]&gt;.cls"), std::string::npos);
        EXPECT_EQ(doc->find('\x01'), std::string::npos);
    }
    EXPECT_NE(o.html.find("&lt;/td&gt;&lt;/tr&gt;&lt;script&gt;x()&lt;/script&gt; \xEF\xBF\xBD \xEF\xBF\xBD"),
              std::string::npos);
    EXPECT_EQ(o.text.find('\xFF'), std::string::npos) << "the summary for people is UTF-8";
}

// --- the picture ---

// Everything the picture must keep of rows [first, first + rows): their extremes and flags.
void expect_sample_keeps(const PathSample& s, const std::vector<PathRow>& rows, const MachineRow& m) {
    unsigned flags = 0;
    for (long n = s.first_row; n < s.first_row + s.rows; ++n) {
        const PathRow& r = rows[static_cast<std::size_t>(n)];
        flags |= r.flags;
        for (int a = 0; a < PATH_AXES; ++a) {
            if (!m.axes[a].present) continue;
            ASSERT_GE(r.angles[a], s.min[a]);
            ASSERT_LE(r.angles[a], s.max[a]);
            // A limit flag belongs to the whole row, so the axis at fault is found by comparing
            // its angle with its travel. Rows flagged limit with no axis outside are left to
            // a_flag_no_axis_explains_is_still_drawn.
            const bool outside = r.angles[a] < m.axes[a].min || r.angles[a] > m.axes[a].max;
            if ((r.flags & PATH_LIMIT) != 0 && outside) {
                ASSERT_TRUE(s.outside[a]) << "line " << r.line;
                ASSERT_GE(r.angles[a], s.outside_min[a]);
                ASSERT_LE(r.angles[a], s.outside_max[a]);
            }
        }
    }
    // Equality and not just inclusion: the sample may neither lose a flag nor gain one that none
    // of its rows has.
    ASSERT_EQ(s.flags, flags);
    EXPECT_EQ(s.first_line, rows[static_cast<std::size_t>(s.first_row)].line);
    EXPECT_EQ(s.last_line, rows[static_cast<std::size_t>(s.first_row + s.rows - 1)].line);
    for (int a = 0; a < PATH_AXES; ++a) {
        if (!m.axes[a].present) continue;
        EXPECT_EQ(s.first[a], rows[static_cast<std::size_t>(s.first_row)].angles[a]);
        EXPECT_EQ(s.last[a], rows[static_cast<std::size_t>(s.first_row + s.rows - 1)].angles[a]);
        // The bounds checked above would also hold for a range that is too wide; this requires
        // that some row really reaches each extreme.
        bool min_seen = false, max_seen = false;
        for (long n = s.first_row; n < s.first_row + s.rows; ++n) {
            min_seen = min_seen || rows[static_cast<std::size_t>(n)].angles[a] == s.min[a];
            max_seen = max_seen || rows[static_cast<std::size_t>(n)].angles[a] == s.max[a];
        }
        EXPECT_TRUE(min_seen && max_seen) << "the extremes are angles of the run's rows";
    }
}

// Thins paths of several lengths, among them pairs on either side of 2048 and 4096, and checks
// that the samples still cover each row exactly once and keep its peaks and flags.
TEST(thinning, keeps_every_peak_and_every_flagged_row_whatever_the_count) {
    for (long count : {1L, 7L, 2048L, 2049L, 4096L, 4097L, 12345L, 200000L}) {
        SCOPED_TRACE(count);
        const TestPath p = long_path(count);
        PathSamples samples(p.summary.machine, p.summary.max_step);
        for (const PathRow& r : p.rows) samples.add(r);
        const std::vector<PathSample> thinned = samples.samples();
        EXPECT_LE(thinned.size(), PATH_PICTURE_SAMPLES);
        // Thinning may not go too far: at least half of PATH_PICTURE_SAMPLES must remain. A path
        // shorter than that half must keep one sample per row.
        EXPECT_GE(thinned.size(), std::min<std::size_t>(static_cast<std::size_t>(count), PATH_PICTURE_SAMPLES / 2));
        EXPECT_EQ(samples.rows(), count);
        long next = 0;
        bool jump_on_c = false;
        for (const PathSample& s : thinned) {
            // Each sample must start where the one before ended, so there are no gaps and no
            // overlaps; the sum is compared with count after the loop.
            ASSERT_EQ(s.first_row, next);
            ASSERT_GT(s.rows, 0);
            next += s.rows;
            expect_sample_keeps(s, p.rows, p.summary.machine);
            // long_row flags one jump, at count / 2, where C falls by 360 less its regular step of
            // 600 / count. For 2048 rows that is about 359.7 degrees, above the 350 asked for; for
            // 7 rows it would be about 274, so short paths are left out.
            if ((s.flags & PATH_JUMP) != 0 && count > 100) {
                jump_on_c = s.jumped[2] && !s.jumped[0];
                EXPECT_LT(s.jump_min[2], s.jump_max[2] - 350) << "the rewind spans its whole step";
            }
        }
        EXPECT_EQ(next, count);
        if (count > 100) {
            EXPECT_TRUE(jump_on_c);
        }
    }
}

// Merges single-row samples from left to right and checks which extreme came first. In 5, -3, 9, 1
// the largest angle is at first the leading 5, ahead of -3, and moves behind it once 9 arrives, so
// min_first has to follow the change. When all angles are equal it is true.
TEST(thinning, extremes_keep_their_order_within_a_run) {
    struct Case {
        std::vector<double> angles;
        double first, last, min, max;
        bool min_first;
    };
    const Case cases[] = {
        {{5, -3, 9, 1}, 5, 1, -3, 9, true},
        {{5, 9, -3, 1}, 5, 1, -3, 9, false},
        {{2, 2, 2}, 2, 2, 2, 2, true},
        {{9, 4, -1}, 9, -1, -1, 9, false},
        {{-1, 4, 9}, -1, 9, -1, 9, true},
    };
    const MachineRow m = long_machine();
    for (const Case& c : cases) {
        PathSamples one_each(m, 10);
        long line = 1;
        for (double a : c.angles) one_each.add(row(line++, 0, 0, 1, a, 0, 0, 1, 0, ""));
        std::vector<PathSample> singles = one_each.samples();
        // The merge below needs one sample per row, so these paths must be too short to be thinned
        // already.
        ASSERT_EQ(singles.size(), c.angles.size());
        PathSample merged = singles[0];
        for (std::size_t n = 1; n < singles.size(); ++n) merge_path_samples(merged, singles[n]);
        EXPECT_EQ(merged.first[0], c.first);
        EXPECT_EQ(merged.last[0], c.last);
        EXPECT_EQ(merged.min[0], c.min);
        EXPECT_EQ(merged.max[0], c.max);
        EXPECT_EQ(merged.min_first[0], c.min_first) << c.angles.size();
        EXPECT_EQ(merged.rows, static_cast<long>(c.angles.size()));
    }
}

TEST(thinning, a_flag_no_axis_explains_is_still_drawn) {
    // Limits and steps as the analysis saw them may differ from what the picture recomputes (a
    // step from a start position, say): the mark still appears.
    PathSamples samples(long_machine(), 10);
    samples.add(row(1, 0, 0, 1, 50, 0, 10, 1, PATH_JUMP, ""));               // first row: no step to see
    samples.add(row(2, 0, 0, 1, 52, 0, 14, 1, PATH_JUMP, ""));               // steps of 2 and 4
    samples.add(row(3, 0, 0, 1, 40, 0, 16, 1, PATH_LIMIT, ""));              // inside both limits
    samples.add(row(4, 0, 0, 1, 120, 0, 30, 1, PATH_LIMIT | PATH_JUMP, ""));  // A outside, A steps 80, C 14
    const std::vector<PathSample> s = samples.samples();
    ASSERT_EQ(s.size(), 4u);
    // With no earlier row there is no step to compare, so the mark may be on either axis the
    // machine has.
    EXPECT_TRUE(s[0].jumped[0] || s[0].jumped[2]);
    EXPECT_FALSE(s[1].jumped[0]);
    EXPECT_TRUE(s[1].jumped[2]) << "the steepest axis carries an unexplained jump";
    // Both steps, 2 on A and 4 on C, are below the maximum of 10, so neither explains the flag;
    // the larger one takes it, with the span from 10 to 14.
    EXPECT_EQ(s[1].jump_min[2], 10);
    EXPECT_EQ(s[1].jump_max[2], 14);
    EXPECT_TRUE(s[2].outside[0] && s[2].outside[2]) << "an unexplained limit marks every axis";
    EXPECT_TRUE(s[3].outside[0]);
    // A at 120 is past its 110 and explains the limit, so C stays unmarked. The steps of 80 and 14
    // both exceed 10, so both axes carry the jump.
    EXPECT_FALSE(s[3].outside[2]);
    EXPECT_TRUE(s[3].jumped[0] && s[3].jumped[2]);
    EXPECT_EQ(s[3].jump_min[0], 40);
    EXPECT_EQ(s[3].jump_max[0], 120);
}

// Makes the rows one at a time and keeps none, so a million of them need no vector. Only the
// machine, file and row count of the summary are filled in.
std::string long_svg(long count) {
    const MachineRow m = long_machine();
    PathSamples samples(m, 10);
    for (long n = 0; n < count; ++n) samples.add(long_row(n, count));
    PathSummary s;
    s.machine = m;
    s.file = "long.cls";
    s.rows = count;
    return path_svg(s, samples);
}

TEST(picture, size_stays_bounded_however_long_the_path) {
    // Small: a tenth of the rows, still far more than the picture holds points.
    const long scale = support::heavy_size(1, 10);
    const std::size_t small = long_svg(2000).size();
    const std::size_t long_one = long_svg(200000 / scale).size();
    const std::size_t million = long_svg(1000000 / scale).size();
    EXPECT_LT(long_one, 1024u * 1024) << "well under 2 MB";
    EXPECT_LT(million, 1024u * 1024);
    // Once the path is thinned, five times the rows may change the size by no more than a quarter
    // either way.
    EXPECT_LT(million, long_one * 5 / 4);
    EXPECT_GT(million, long_one * 3 / 4);
    EXPECT_LT(million, small * 4) << "no more than the four points a sample may have";
}

TEST(picture, one_panel_per_axis_the_machine_has) {
    struct Case {
        bool a, b, c;
        int panels;
    };
    for (const Case& c : {Case{true, false, true, 2}, Case{true, true, true, 3}, Case{false, true, false, 1},
                          Case{false, false, false, 0}}) {
        MachineRow m;
        m.name = "m";
        const bool present[] = {c.a, c.b, c.c};
        for (int a = 0; a < PATH_AXES; ++a)
            if (present[a]) m.axes[a] = axis(a == 0 ? "A" : a == 1 ? "B" : "C", -90, 90);
        PathSamples samples(m, 10);
        for (long n = 0; n < 30; ++n) samples.add(row(n + 1, 0, 0, 1, n, n, n, 1, 0, ""));
        PathSummary s;
        s.machine = m;
        const std::string svg = path_svg(s, samples);
        std::size_t panels = 0;
        // Each panel has one clipPath element, so its opening tags count the panels; the closing
        // tag starts with "</" and does not match.
        for (std::size_t at = svg.find("<clipPath"); at != std::string::npos; at = svg.find("<clipPath", at + 1)) ++panels;
        EXPECT_EQ(panels, static_cast<std::size_t>(c.panels));
        // The note must appear exactly when there is no panel.
        EXPECT_EQ(svg.find("the machine has no rotary axis") != std::string::npos, c.panels == 0);
    }
    PathSamples none(long_machine(), 10);
    PathSummary s;
    s.machine = long_machine();
    EXPECT_NE(path_svg(s, none).find(">no rows<"), std::string::npos);
}

// An endless axis given as huge or infinite limits.
std::string far_limits_svg(double limit) {
    MachineRow m = long_machine();
    m.axes[2] = axis("C", -limit, limit);
    PathSamples samples(m, 10);
    for (long n = 0; n < 50; ++n) samples.add(row(n + 1, 0, 0, 1, 0, 0, 2.0 * static_cast<double>(n), 1, 0, ""));
    PathSummary s;
    s.machine = m;
    return path_svg(s, samples);
}

TEST(picture, limits_far_from_the_angles_do_not_squash_the_curve) {
    const std::string svg = far_limits_svg(99999);
    // A limit outside the panel is given as a note instead of stretching the scale; a grid label
    // of 1000 degrees would show that the scale had followed the limits.
    EXPECT_NE(svg.find(">limit 99999.000\xC2\xB0 above the panel<"), std::string::npos);
    EXPECT_NE(svg.find(">limit -99999.000\xC2\xB0 below the panel<"), std::string::npos);
    // C's panel spans 0..98 and one span beyond each side: its grid is in steps of 100 degrees.
    EXPECT_NE(svg.find(">100\xC2\xB0<"), std::string::npos);
    EXPECT_EQ(svg.find(">1000\xC2\xB0<"), std::string::npos);
    EXPECT_EQ(far_limits_svg(HUGE_VAL).find("inf"), std::string::npos) << "no coordinate or note from infinity";
}

// xmllint's verdict on each document; skipped where it is missing.
TEST(picture, is_well_formed_xml) {
#if defined(_WIN32)
    GTEST_SKIP() << "xmllint is a tool of the Linux build machine";
#else
    const char* xmllint = "/usr/bin/xmllint";
    if (!std::filesystem::exists(xmllint))
        GTEST_SKIP() << "xmllint not found (Debian package libxml2-utils; scripts/build installs it)";
    scratch_dir dir("xmllint");
    PathSummary empty_summary;
    empty_summary.machine = long_machine();
    // Covers an ordinary path, hostile names, a thinned path, limits off the panel and a path
    // without rows.
    const std::pair<const char*, std::string> documents[] = {
        {"small.svg", write_all(small_clsf()).svg},
        {"hostile.svg", write_all(hostile_path()).svg},
        {"long.svg", long_svg(200000)},
        {"far.svg", far_limits_svg(99999)},
        {"empty.svg", path_svg(empty_summary, PathSamples(long_machine(), 10))},
    };
    for (const auto& [name, svg] : documents) {
        write_bytes(dir.path / name, svg);
        support::Outcome r = support::run_program(xmllint, {"--noout", (dir.path / name).string()});
        EXPECT_EQ(r.status, 0) << name << ": " << r.err;
    }
#endif
}

// --- the page ---

TEST(page, is_self_contained) {
    const Outputs o = write_all(small_clsf());
    const std::string& page = o.html;
    EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
    EXPECT_NE(page.find("<meta charset=\"utf-8\">"), std::string::npos);
    for (const char* outside : {"<script", "<link", "@import", "src=", "https:", "//fonts"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    // The one address is the SVG namespace, which names and loads nothing.
    std::size_t addresses = 0;
    // Searching for "http" finds https addresses too, so a count of one leaves room for nothing
    // but the namespace.
    for (std::size_t at = page.find("http"); at != std::string::npos; at = page.find("http", at + 1)) ++addresses;
    EXPECT_EQ(addresses, 1u);
    EXPECT_NE(page.find("xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
    // Both searches land on the same offset when the first url( refers to an element within the
    // page, as a clip path does.
    EXPECT_EQ(page.find("url("), page.find("url(#"));
    EXPECT_EQ(page.find("<?xml"), std::string::npos) << "the inline picture has no XML declaration";
    // The picture file from its <svg tag onwards must appear in the page byte for byte.
    EXPECT_NE(page.find(o.svg.substr(o.svg.find("<svg"))), std::string::npos) << "the picture inline, whole";
}

TEST(page, lists_at_most_the_first_hundred_flagged_rows) {
    const TestPath p = long_path(20000);
    // flags[3] is the pole flag, which long_row sets for the first count / 50 rows: 20000 / 50 =
    // 400, the number expected in the text below.
    ASSERT_GT(p.summary.flags[3].count, 100);
    PathSamples samples(p.summary.machine, 10);
    for (const PathRow& r : p.rows) samples.add(r);
    const std::string page = path_page(p.summary, samples);
    const std::size_t table = page.find("<table class=\"rows\">");
    ASSERT_NE(table, std::string::npos);
    std::size_t rows = 0;
    // The search starts at the table of flagged rows, so that rows of an earlier table are not
    // counted.
    for (std::size_t at = page.find("<tr><td", table); at != std::string::npos; at = page.find("<tr><td", at + 1)) ++rows;
    EXPECT_EQ(rows, 100u);
    // Texts are numbered from 0, so GOTO/99 is the hundredth flagged row and GOTO/100 the first
    // one left out. The first row past a limit comes only at n = 1428, so the list holds pole rows
    // alone.
    EXPECT_NE(page.find("<td class=\"rec\">GOTO/99</td>"), std::string::npos);
    EXPECT_EQ(page.find("GOTO/100<"), std::string::npos);
    EXPECT_NE(page.find("400 rows; first lines 1, 2, 3, 4, 5, \xE2\x80\xA6"), std::string::npos);
}

// Text, page and JSON must all carry the remark once the field is set, and the text must not have
// it before.
TEST(summary_text, says_when_the_choice_was_committed_early) {
    PathSummary s = small_nc().summary;
    EXPECT_EQ(path_summary_text(s).find("committed early"), std::string::npos);
    s.committed_early = true;
    EXPECT_NE(path_summary_text(s).find("committed early"), std::string::npos);
    EXPECT_NE(path_page(s, PathSamples(s.machine, 10)).find("committed early"), std::string::npos);
    EXPECT_NE(path_json(s).find("\"committed_early\": true"), std::string::npos);
}

}  // namespace
