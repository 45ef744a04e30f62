/*
 * Checks what drawPicture draws for each Picture in kAllPictures: its size in logical and device
 * pixels, how much of it is foreground, solid pixels of both colours, an untouched background
 * margin, clear differences between pictures, shapes that do not depend on the colours, and
 * degenerate requests. The helpers turn a pixmap into an RGB32 image, sort its pixels into
 * foreground and background by colour distance, count exact colours and count non-background
 * pixels in a band along the edge. The parameterised suite runs at five size and ratio pairs, each
 * named by nameOf.
 */
#include "mainwindow/picture_art.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace mainwindow {
namespace {

struct Named {
    Picture which;
    const char* name;
};

// Each test loops over this table, so only the pictures listed here are checked.
constexpr Named kAllPictures[] = {
    {Picture::Call, "Call"},         {Picture::Answer, "Answer"},
    {Picture::HangUp, "HangUp"},     {Picture::NewMessage, "NewMessage"},
    {Picture::Contacts, "Contacts"}, {Picture::History, "History"},
    {Picture::Larger, "Larger"},     {Picture::Smaller, "Smaller"},
    {Picture::Exit, "Exit"},
};

const QColor kYellow(0xFF, 0xFF, 0x00);
const QColor kBlack(0x00, 0x00, 0x00);

// RGB32 gives every pixel as an opaque 0xffRRGGBB value, so it compares directly with
// QColor::rgb() whatever format the pixmap has.
QImage imageOf(const QPixmap& pixmap) {
    return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
}

// Squared RGB distance, with no square root because it is only compared. For example, pixel
// (0x80,0x80,0) is 32258 from yellow and 32768 from black, so it counts as foreground.
int distance2(QRgb a, const QColor& b) {
    const int dr = qRed(a) - b.red();
    const int dg = qGreen(a) - b.green();
    const int db = qBlue(a) - b.blue();
    return dr * dr + dg * dg + db * db;
}

// Which pixels are foreground: nearer to `fore` than to `back` (antialiased edges blend).
std::vector<bool> foregroundMask(const QImage& image, const QColor& fore, const QColor& back) {
    std::vector<bool> mask;
    // The mask is row-major (index y * width + x), so masks of same-sized images can be compared
    // index by index.
    mask.reserve(static_cast<std::size_t>(image.width()) * image.height());
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A pixel exactly halfway between the two colours counts as background, because the
            // comparison is strict.
            mask.push_back(distance2(pixel, fore) < distance2(pixel, back));
        }
    }
    return mask;
}

int countColour(const QImage& image, const QColor& colour) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only exact matches count, so blended edge pixels are left out; this is how the tests
            // see solid stroke cores.
            count += image.pixel(x, y) == colour.rgb() ? 1 : 0;
        }
    }
    return count;
}

// Pixels within `width` of the edge that are not exactly the background.
int touchedBorderPixels(const QImage& image, const QColor& back, int width) {
    int touched = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The band covers `width` pixels on every side; with width 2 on a 110x86 image it
            // takes columns 0–1 and 108–109 and rows 0–1 and 84–85.
            const bool inBorder =
                x < width || y < width || x >= image.width() - width || y >= image.height() - width;
            touched += inBorder && image.pixel(x, y) != back.rgb() ? 1 : 0;
        }
    }
    return touched;
}

// A logical size and the device pixel ratio to draw it at.
struct Scale {
    QSize size;
    qreal ratio;
};

// For example, {73,57} at 1.5 gives "73x57_at150percent". The result holds only letters, digits
// and underscores, as gtest requires of parameter names.
std::string nameOf(const Scale& scale) {
    return std::to_string(scale.size.width()) + "x" + std::to_string(scale.size.height()) + "_at" +
           std::to_string(qRound(scale.ratio * 100)) + "percent";
}

// gtest finds this by argument-dependent lookup and prints a Scale by its name in failure
// messages.
void PrintTo(const Scale& scale, std::ostream* out) {
    *out << nameOf(scale);
}

class PictureArtAtScale : public ::testing::TestWithParam<Scale> {};

TEST_P(PictureArtAtScale, EveryPictureFillsItsSizeInBothColoursInsideTheMargin) {
    const auto [size, ratio] = GetParam();
    for (const auto& [which, name] : kAllPictures) {
        SCOPED_TRACE(name);
        const QPixmap pixmap = drawPicture(which, size, kYellow, kBlack, ratio);
        EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), size);
        // QSize times qreal rounds each side, so 73x57 at 1.5 must come out 110x86 device pixels.
        EXPECT_EQ(pixmap.size(), size * ratio);

        const QImage image = imageOf(pixmap);
        const auto mask = foregroundMask(image, kYellow, kBlack);
        const double share =
            static_cast<double>(std::count(mask.begin(), mask.end(), true)) / mask.size();
        // Between 3% and 60% of the pixels must be foreground: neither a near-empty picture nor a
        // filled block.
        EXPECT_GE(share, 0.03);
        EXPECT_LE(share, 0.60);
        // Thick strokes have solid cores, not only blended edges.
        EXPECT_GT(countColour(image, kYellow), 0);
        EXPECT_GT(countColour(image, kBlack), 0);
        // The margin is ceil(ratio) device pixels wide: 1 at ratio 1.0, and 2 at ratios 1.5 and
        // 2.0. Every pixel in it must be exactly the background.
        EXPECT_EQ(touchedBorderPixels(image, kBlack, static_cast<int>(std::ceil(ratio))), 0);
    }
}

// Nine pictures give 36 pairs. All masks at one scale have the same length, so they are compared
// pixel by pixel.
TEST_P(PictureArtAtScale, NoTwoPicturesLookAlike) {
    const auto [size, ratio] = GetParam();
    std::vector<std::vector<bool>> masks;
    for (const auto& [which, name] : kAllPictures) {
        masks.push_back(foregroundMask(imageOf(drawPicture(which, size, kYellow, kBlack, ratio)),
                                       kYellow, kBlack));
    }
    for (std::size_t a = 0; a < masks.size(); ++a) {
        for (std::size_t b = a + 1; b < masks.size(); ++b) {
            std::size_t differing = 0;
            for (std::size_t i = 0; i < masks[a].size(); ++i) {
                differing += masks[a][i] != masks[b][i] ? 1 : 0;
            }
            // Not merely a few pixels: a visible part of the button differs.
            EXPECT_GT(static_cast<double>(differing) / masks[a].size(), 0.02)
                << kAllPictures[a].name << " and " << kAllPictures[b].name;
        }
    }
}

// The button's own size and a large one, on ordinary, fractional and double-density screens.
INSTANTIATE_TEST_SUITE_P(Buttons, PictureArtAtScale,
                         ::testing::Values(Scale{{73, 57}, 1.0}, Scale{{73, 57}, 1.5},
                                           Scale{{73, 57}, 2.0}, Scale{{200, 160}, 1.0},
                                           Scale{{200, 160}, 2.0}),
                         [](const auto& info) { return nameOf(info.param); });

// The masks must match pixel for pixel, so the blue-on-white picture classifies every edge pixel
// as the yellow-on-black one does.
TEST(PictureArt, ShapesDoNotDependOnTheColoursChosen) {
    // The user's own colours are used as given, and the shape stays the same in any pair.
    const QColor blue(0x10, 0x20, 0xC0);
    const QColor white(0xFF, 0xFF, 0xFF);
    for (const auto& [which, name] : kAllPictures) {
        SCOPED_TRACE(name);
        // drawPicture is called here without a ratio.
        const QImage usual = imageOf(drawPicture(which, {73, 57}, kYellow, kBlack));
        const QImage inverse = imageOf(drawPicture(which, {73, 57}, blue, white));
        EXPECT_EQ(foregroundMask(usual, kYellow, kBlack), foregroundMask(inverse, blue, white));
        EXPECT_GT(countColour(inverse, blue), 0);
        EXPECT_EQ(touchedBorderPixels(inverse, white, 1), 0);
    }
}

TEST(PictureArt, TinyPicturesKeepTheirMargin) {
    // Below about 20 px the stroke is held at its 2 px minimum and must still stay inside.
    for (const QSize size : {QSize(6, 5), QSize(12, 9), QSize(24, 18)}) {
        for (const auto& [which, name] : kAllPictures) {
            SCOPED_TRACE(std::to_string(size.width()) + " wide " + name);
            const QPixmap pixmap = drawPicture(which, size, kYellow, kBlack);
            // ASSERT stops before the border scan, which assumes the requested size.
            ASSERT_EQ(pixmap.size(), size);
            EXPECT_EQ(touchedBorderPixels(imageOf(pixmap), kBlack, 1), 0);
        }
    }
}

TEST(PictureArt, DegenerateRequestsGiveANullOrPlainPixmap) {
    // Null expects a null pixmap; Plain expects the full size filled only with the background;
    // Drawn expects some foreground.
    enum class Expect { Null, Plain, Drawn };
    struct Case {
        const char* name;
        Picture which;
        QSize size;
        qreal ratio;
        Expect expect;
        QSize deviceSize;
    };
    const qreal nan = std::numeric_limits<qreal>::quiet_NaN();
    // A value cast to Picture that kAllPictures does not use; the case expects a plain background
    // of the full size.
    const Picture unknown = static_cast<Picture>(99);
    const Case cases[] = {
        {"zero", Picture::Call, {0, 0}, 1.0, Expect::Null, {}},
        {"negative", Picture::Contacts, {-5, 40}, 1.0, Expect::Null, {}},
        {"huge", Picture::NewMessage, {1 << 30, 1 << 30}, 1.0, Expect::Null, {}},
        {"huge ratio", Picture::Answer, {73, 57}, 1e12, Expect::Null, {}},
        {"one pixel", Picture::Exit, {1, 1}, 1.0, Expect::Plain, {1, 1}},
        {"one pixel at ratio 2", Picture::History, {1, 1}, 2.0, Expect::Plain, {2, 2}},
        {"unknown picture", unknown, {73, 57}, 1.0, Expect::Plain, {73, 57}},
        {"zero ratio taken as 1", Picture::Larger, {73, 57}, 0.0, Expect::Drawn, {73, 57}},
        {"NaN ratio taken as 1", Picture::Smaller, {73, 57}, nan, Expect::Drawn, {73, 57}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QPixmap pixmap = drawPicture(c.which, c.size, kYellow, kBlack, c.ratio);
        if (c.expect == Expect::Null) {
            EXPECT_TRUE(pixmap.isNull());
            // Null cases have an empty deviceSize and nothing to inspect, so they skip the size
            // and colour checks.
            continue;
        }
        ASSERT_EQ(pixmap.size(), c.deviceSize);
        const QImage image = imageOf(pixmap);
        if (c.expect == Expect::Plain) {
            // Plain means every pixel is exactly black.
            EXPECT_EQ(countColour(image, kBlack), image.width() * image.height());
        } else {
            // A zero or NaN ratio must draw a picture at 73x57, the same as ratio 1.
            EXPECT_GT(countColour(image, kYellow), 0);
        }
    }
}

}  // namespace
}  // namespace mainwindow
