// A rendered page read back as pixels, for the tests that let a real browser look at a page
// (tests/report/render-page makes the PNG).
#ifndef QIV_TESTS_REPORT_PAGE_IMAGE_H
#define QIV_TESTS_REPORT_PAGE_IMAGE_H

#include <png.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run.h"

namespace report_test {

struct Rgb {
    int r, g, b;
};

inline Rgb colour(const char* hex) {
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

inline bool read_png(const std::filesystem::path& path, Image& out) {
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

using support::under_valgrind;  // Chromium is not started inside Valgrind

// tests/report/render-page on page, at 1400 x 1000: 0 when png was made, 77 when Chromium cannot
// run here (the test skips, saying why with run.err).
inline support::Outcome render_page(const std::filesystem::path& source_dir, const std::filesystem::path& page,
                                     const std::filesystem::path& png) {
    const std::string script = (source_dir / "tests" / "report" / "render-page").string();
    return support::run_program(script, {page.string(), png.string()});
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// The first panel's band: the first run of rows of which a good part has the band's colour (the
// legend's swatch is too small to count), across the grid lines that cut it, and the columns
// where it spans at least half of those rows. False when there is none.
inline bool first_band(const Image& image, Rgb band, Box& box) {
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
    if (top < 0) return false;
    int left = image.width, right = 0;
    for (int x = 0; x < image.width; ++x) {
        if (image.count(x, top, x + 1, bottom, band, 6) > (bottom - top) / 2) {
            left = std::min(left, x);
            right = std::max(right, x + 1);
        }
    }
    box = {left, top, right, bottom};
    return true;
}

// Not blank: much is drawn, and there is text.
inline bool looks_drawn(const Image& image) {
    const long white = image.count(0, 0, image.width, image.height, {255, 255, 255}, 2);
    const long dark = image.count(0, 0, image.width, image.height, {30, 30, 30}, 40);
    return white < 9L * image.width * image.height / 10 && dark > 500;
}

}  // namespace report_test

#endif
