// A real browser looks at the page: headless Chromium renders it (tests/report/render-page) and
// the test reads the picture, not the file. Skipped, and says why, where Chromium cannot run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "page_image.h"
#include "qiv/path_report.h"
#include "report_files.h"
#include "report_paths.h"

namespace {

using namespace report_test;

// A long path whose rows past the limit lie just outside it, so that their marks touch the band.
TestPath browser_path() {
    const long count = 20000;
    std::vector<PathRow> rows;
    for (long n = 0; n < count; ++n) {
        PathRow r = long_row(n, count);
        if ((r.flags & PATH_LIMIT) != 0) r.angles[0] = 111;
        rows.push_back(r);
    }
    PathSummary summary = summarise(long_machine(), rows, "browser.cls", false);
    return {summary, rows};
}

TEST(browser, sees_the_curve_the_band_and_the_flagged_rows_in_the_panel) {
    if (under_valgrind()) GTEST_SKIP() << "running under Valgrind: Chromium is not started inside it";
    const TestPath p = browser_path();
    PathSamples samples(p.summary.machine, p.summary.max_step);
    for (const PathRow& r : p.rows) samples.add(r);
    scratch_dir dir("browser");
    write_bytes(dir.path / "page.html", path_page(p.summary, samples));

    const support::Outcome run = render_page(source_dir(), dir.path / "page.html", dir.path / "page.png");
    if (run.status == 77) GTEST_SKIP() << "Chromium cannot run here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    Image image;
    ASSERT_TRUE(read_png(dir.path / "page.png", image)) << "not a PNG";
    ASSERT_EQ(image.width, 1400);
    ASSERT_EQ(image.height, 1000);
    EXPECT_TRUE(looks_drawn(image));

    const PathPictureColours& c = PATH_PICTURE_COLOURS;
    Box band;
    ASSERT_TRUE(first_band(image, colour(c.band), band)) << "no limit band on the page";
    ASSERT_GT(band.bottom - band.top, 100) << "the band of the first panel is too small to see";
    ASSERT_GT(band.right - band.left, image.width / 2);

    // Around the band, inside the panel: the curve and the rows past the limit.
    const int margin = 12;
    EXPECT_GT(image.count(band.left, band.top, band.right, band.bottom, colour(c.curve), 40), 200) << "the curve is missing";
    EXPECT_GT(image.count(band.left, band.top - margin, band.right, band.bottom + margin, colour(c.limit_row), 24), 30)
        << "the rows flagged limit are missing";
    EXPECT_GT(image.count(band.left, band.top - margin, band.right, band.bottom + margin, colour(c.limit_line), 40), 100)
        << "the limit lines are missing";
}

}  // namespace
