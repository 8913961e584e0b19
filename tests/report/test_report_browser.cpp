// A real browser looks at the page: headless Chromium renders it (tests/report/render-page) and
// the test reads the picture, not the file. Skipped, and says why, where Chromium cannot run.
#include <gtest/gtest.h>

#include <png.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "qiv/path_report.h"
#include "report_files.h"
#include "report_paths.h"

namespace {

using namespace report_test;

struct Rgb {
    int r, g, b;
};

Rgb colour(const char* hex) {
    const long v = std::strtol(hex + 1, nullptr, 16);
    return {static_cast<int>(v >> 16 & 0xFF), static_cast<int>(v >> 8 & 0xFF), static_cast<int>(v & 0xFF)};
}

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    bool near(int x, int y, Rgb c, int tolerance) const {
        const Rgb p = at(x, y);
        return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
    }
    long count(int x0, int y0, int x1, int y1, Rgb c, int tolerance) const {
        long n = 0;
        for (int y = std::max(0, y0); y < std::min(height, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(width, x1); ++x) n += near(x, y, c, tolerance) ? 1 : 0;
        return n;
    }
};

bool read_png(const std::filesystem::path& path, Image& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.string().c_str()) == 0) return false;
    image.format = PNG_FORMAT_RGB;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.rgb.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, out.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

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
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload != nullptr && std::string(preload).find("vgpreload") != std::string::npos)
        GTEST_SKIP() << "running under Valgrind: Chromium is not started inside it";
    const TestPath p = browser_path();
    PathSamples samples(p.summary.machine, p.summary.max_step);
    for (const PathRow& r : p.rows) samples.add(r);
    scratch_dir dir("browser");
    write_bytes(dir.path / "page.html", path_page(p.summary, samples));

    const std::string script = (source_dir() / "tests" / "report" / "render-page").string();
    const support::Outcome run =
        support::run_program(script, {(dir.path / "page.html").string(), (dir.path / "page.png").string()});
    if (run.status == 77) GTEST_SKIP() << "Chromium cannot run here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    Image image;
    ASSERT_TRUE(read_png(dir.path / "page.png", image)) << "not a PNG";
    ASSERT_EQ(image.width, 1400);
    ASSERT_EQ(image.height, 1000);

    // Not blank: much is drawn, and there is text.
    const long white = image.count(0, 0, image.width, image.height, {255, 255, 255}, 2);
    const long dark = image.count(0, 0, image.width, image.height, {30, 30, 30}, 40);
    EXPECT_LT(white, 9L * image.width * image.height / 10);
    EXPECT_GT(dark, 500);

    // The first panel's band: the first run of rows of which a good part has the band's colour
    // (the legend's swatch is too small to count), across the grid lines that cut it.
    const PathPictureColours& c = PATH_PICTURE_COLOURS;
    const Rgb band = colour(c.band);
    int top = -1, bottom = -1;
    for (int y = 0; y < image.height; ++y) {
        const bool band_row = image.count(0, y, image.width, y + 1, band, 6) > image.width / 3;
        if (band_row) {
            if (top < 0) top = y;
            bottom = y + 1;
        } else if (top >= 0 && y - bottom > 4) {
            break;
        }
    }
    ASSERT_GE(top, 0) << "no limit band on the page";
    ASSERT_GT(bottom - top, 100) << "the band of the first panel is too small to see";
    int left = image.width, right = 0;
    for (int x = 0; x < image.width; ++x) {
        if (image.count(x, top, x + 1, bottom, band, 6) > (bottom - top) / 2) {
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
    }
    ASSERT_GT(right - left, image.width / 2);

    // Around the band, inside the panel: the curve and the rows past the limit.
    const int margin = 12;
    EXPECT_GT(image.count(left, top, right, bottom, colour(c.curve), 40), 200) << "the curve is missing";
    EXPECT_GT(image.count(left, top - margin, right, bottom + margin, colour(c.limit_row), 24), 30)
        << "the rows flagged limit are missing";
    EXPECT_GT(image.count(left, top - margin, right, bottom + margin, colour(c.limit_line), 40), 100)
        << "the limit lines are missing";
}

}  // namespace
