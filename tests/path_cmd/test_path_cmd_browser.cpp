// The picture and the page that qivk path writes: well-formed, self-contained, and what a real
// browser shows of the page (headless Chromium, tests/report/render-page) holds the curve, the
// limit band and the rows flagged limit. Skipped, and says why, where a tool cannot run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../report/page_image.h"
#include "support/files.h"
#include "support/run.h"
#include "support/scratch.h"
#include "qiv/path_picture.h"

namespace fs = std::filesystem;

namespace {

using namespace report_test;

using support::read_bytes;
using support::source_dir;

constexpr const char* XMLLINT = "/usr/bin/xmllint";

TEST(path_page, the_commands_picture_and_page_are_well_formed_and_a_browser_shows_them) {
    support::Scratch dir;
    fs::copy_file(source_dir() / "examples" / "sample.cls", dir.path / "sample.cls");
    support::RunOptions options;
    options.directory = dir.path.string();
    // MA655c5's A and B travel only +-21.5 degrees: the sample's steeper records lie past it.
    const support::Outcome r = support::run_program(
        QIVK_PATH, {"path", "clsf", "-m", "MA655c5", "sample.cls", "--svg", "path.svg", "--html", "path.html"}, options);
    ASSERT_EQ(r.status, 3) << r.err;
    const std::string svg = read_bytes(dir.path / "path.svg");
    const std::string page = read_bytes(dir.path / "path.html");

    // Self-contained: nothing to fetch, nothing to run.
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    for (const char* outside : {"<script", "<link", "src=", "url(http", "@import"})
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    const std::size_t inline_svg = page.find("<svg");
    ASSERT_NE(inline_svg, std::string::npos) << "no picture in the page";

    if (!fs::exists(XMLLINT)) {
        ADD_FAILURE() << "xmllint not found (Debian package libxml2-utils; scripts/build installs it)";
    } else {
        // The picture, and the picture as the page holds it, are XML.
        support::write_bytes(dir.path / "inline.svg", page.substr(inline_svg, page.find("</svg>") + 6 - inline_svg));
        for (const char* name : {"path.svg", "inline.svg"}) {
            const support::Outcome lint = support::run_program(XMLLINT, {"--noout", (dir.path / name).string()});
            EXPECT_EQ(lint.status, 0) << name << ": " << lint.err;
        }
    }
    EXPECT_EQ(svg.rfind("<?xml", 0), 0u);

    if (under_valgrind()) GTEST_SKIP() << "running under Valgrind: Chromium is not started inside it";
    const support::Outcome run = render_page(source_dir(), dir.path / "path.html", dir.path / "path.png");
    if (run.status == 77) GTEST_SKIP() << "Chromium cannot run here: " << run.err;
    ASSERT_EQ(run.status, 0) << run.err;
    Image image;
    ASSERT_TRUE(read_png(dir.path / "path.png", image)) << "not a PNG";
    EXPECT_TRUE(looks_drawn(image)) << "the page looks blank";
    const PathPictureColours& c = PATH_PICTURE_COLOURS;
    Box band;
    ASSERT_TRUE(first_band(image, colour(c.band), band)) << "no limit band on the page";
    ASSERT_GT(band.bottom - band.top, 100) << "the band of the first panel is too small to see";
    ASSERT_GT(band.right - band.left, image.width / 2);
    const int margin = 40;  // the rows past the limit lie above or below the band
    EXPECT_GT(image.count(band.left, band.top, band.right, band.bottom, colour(c.curve), 40), 200) << "the curve is missing";
    EXPECT_GT(image.count(band.left, band.top - margin, band.right, band.bottom + margin, colour(c.limit_row), 24), 30)
        << "the rows flagged limit are missing";
}

}  // namespace
