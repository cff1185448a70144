// viewer-art-drawer: draws the artwork of the full-screen viewer (the twelve tool-bar icon pairs,
// the two hand cursors and the program icon) as PNG files with alpha into the folder given, and
// writes the resource list viewer.qrc beside them.
//
//     viewer-art-drawer resources/viewer
//
// The icons stand on the black band at the top of the viewer, without a button frame, so they
// are drawn on a transparent background: light grey glyphs normally, warm amber with a soft glow
// while the button is hovered or pressed. Every glyph is first drawn in plain white as a coverage
// mask and then coloured through it, so the whole set shares one gradient and one glow.
//
// The glyphs are laid out on a 32-pixel grid with straight edges on whole pixels, so they stay
// sharp at their natural size; only curves and diagonals are smoothed.

#include "resource_list.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRadialGradient>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr int kIconSize = 32;
constexpr int kCursorSize = 32;
// The hot spot of both hand cursors: the centre of the picture, on the palm. Whoever makes the
// cursors from these pictures has to give it; a PNG cannot carry it.
constexpr int kCursorHotSpotX = 16;
constexpr int kCursorHotSpotY = 16;
constexpr int kProgramIconSizes[] = {32, 48, 256};

enum class Glyph {
    SlideShow,
    First,
    Previous,
    Next,
    Last,
    ZoomOut,
    ZoomIn,
    ActualSize,
    FitWidth,
    FitHeight,
    FitWindow,
    Close,
};

struct Icon {
    const char* name;
    Glyph glyph;
};

// In the order of the buttons on the band, left to right.
constexpr Icon kIcons[] = {
    {"slideshow", Glyph::SlideShow},
    {"first", Glyph::First},
    {"previous", Glyph::Previous},
    {"next", Glyph::Next},
    {"last", Glyph::Last},
    {"zoom-out", Glyph::ZoomOut},
    {"zoom-in", Glyph::ZoomIn},
    {"actual-size", Glyph::ActualSize},
    {"fit-width", Glyph::FitWidth},
    {"fit-height", Glyph::FitHeight},
    {"fit-window", Glyph::FitWindow},
    {"close", Glyph::Close},
};

QImage TransparentImage(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QPen WhitePen(double width, Qt::PenCapStyle cap = Qt::FlatCap) {
    return QPen(Qt::white, width, Qt::SolidLine, cap, Qt::RoundJoin);
}

// A filled polygon whose corners are rounded off by half a pixel, which keeps the tips of small
// triangles from turning into grey specks.
void FillSoftPolygon(QPainter& painter, const QPolygonF& polygon) {
    painter.setPen(WhitePen(1.0));
    painter.setBrush(Qt::white);
    painter.drawPolygon(polygon);
}

// A triangle pointing right, its flat side at `left`, its tip at `tip`, centred on `y`.
QPolygonF RightTriangle(double left, double tip, double y, double halfHeight) {
    return QPolygonF(
        {QPointF(left, y - halfHeight), QPointF(tip, y), QPointF(left, y + halfHeight)});
}

QPolygonF Mirrored(const QPolygonF& polygon) {
    return QTransform::fromTranslate(kIconSize, 0).scale(-1, 1).map(polygon);
}

// A double-headed arrow along the horizontal line y = 16 from `from` to `to` (tip to tip).
void DrawHorizontalDoubleArrow(QPainter& painter, double from, double to) {
    constexpr double kHeadLength = 5.5;
    constexpr double kHeadHalf = 4.5;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(
        QRectF(from + kHeadLength - 1.0, 15.0, to - from - 2 * kHeadLength + 2.0, 2.0));
    FillSoftPolygon(painter, QPolygonF({QPointF(from + 0.5, 16.0),
                                        QPointF(from + kHeadLength, 16.0 - kHeadHalf),
                                        QPointF(from + kHeadLength, 16.0 + kHeadHalf)}));
    FillSoftPolygon(painter,
                    QPolygonF({QPointF(to - 0.5, 16.0), QPointF(to - kHeadLength, 16.0 - kHeadHalf),
                               QPointF(to - kHeadLength, 16.0 + kHeadHalf)}));
}

// The magnifier shared by the three zoom buttons: a ring around (13, 13) and a handle towards
// the bottom-right corner. The sign inside is drawn by the caller.
void DrawMagnifier(QPainter& painter) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(WhitePen(2.0));
    painter.drawEllipse(QPointF(13.0, 13.0), 8.5, 8.5);
    painter.setPen(WhitePen(4.0, Qt::RoundCap));
    painter.drawLine(QPointF(20.0, 20.0), QPointF(26.5, 26.5));
}

// The digit one of the "1:1" sign: a two-pixel stem from y = 9 to 17 with a short flag.
void DrawDigitOne(QPainter& painter, double left) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(left, 9.0, 2.0, 8.0));
    painter.setPen(WhitePen(1.5, Qt::RoundCap));
    painter.drawLine(QPointF(left - 1.25, 11.0), QPointF(left + 0.5, 9.75));
}

// Draws the glyph in white on a transparent picture; its alpha is the glyph's coverage.
QImage GlyphMask(Glyph glyph) {
    QImage mask = TransparentImage(kIconSize);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    switch (glyph) {
    case Glyph::SlideShow:
        // A screen on a stand, playing.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(WhitePen(2.0));
        painter.drawRoundedRect(QRectF(4.0, 6.0, 24.0, 17.0), 2.0, 2.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(15.0, 24.0, 2.0, 2.0));
        painter.drawRoundedRect(QRectF(10.0, 26.0, 12.0, 2.0), 1.0, 1.0);
        FillSoftPolygon(painter, RightTriangle(13.0, 21.0, 14.5, 4.5));
        break;
    case Glyph::Previous:
        FillSoftPolygon(painter, Mirrored(RightTriangle(11.5, 22.5, 16.0, 8.0)));
        break;
    case Glyph::Next:
        FillSoftPolygon(painter, RightTriangle(10.5, 21.5, 16.0, 8.0));
        break;
    case Glyph::First:
    case Glyph::Last: {
        // Two triangles, the second starting at the first one's tip, then a bar: "to the end".
        QPolygonF first = RightTriangle(5.5, 13.5, 16.0, 7.0);
        QPolygonF second = RightTriangle(13.5, 21.5, 16.0, 7.0);
        QPolygonF bar(QRectF(23.0, 9.0, 3.0, 14.0));
        if (glyph == Glyph::First) {
            first = Mirrored(first);
            second = Mirrored(second);
            bar = Mirrored(bar);
        }
        FillSoftPolygon(painter, first);
        FillSoftPolygon(painter, second);
        painter.setPen(Qt::NoPen);
        painter.drawPolygon(bar);
        break;
    }
    case Glyph::ZoomOut:
        DrawMagnifier(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9.0, 12.0, 8.0, 2.0));
        break;
    case Glyph::ZoomIn:
        DrawMagnifier(painter);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(9.0, 12.0, 8.0, 2.0));
        painter.drawRect(QRectF(12.0, 9.0, 2.0, 8.0));
        break;
    case Glyph::ActualSize:
        DrawMagnifier(painter);
        DrawDigitOne(painter, 8.5);
        DrawDigitOne(painter, 15.5);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawRect(QRectF(12.0, 10.5, 2.0, 2.0));
        painter.drawRect(QRectF(12.0, 14.5, 2.0, 2.0));
        break;
    case Glyph::FitWidth:
        painter.drawRect(QRectF(3.0, 8.0, 2.0, 16.0));
        painter.drawRect(QRectF(27.0, 8.0, 2.0, 16.0));
        DrawHorizontalDoubleArrow(painter, 7.0, 25.0);
        break;
    case Glyph::FitHeight:
        painter.drawRect(QRectF(8.0, 3.0, 16.0, 2.0));
        painter.drawRect(QRectF(8.0, 27.0, 16.0, 2.0));
        painter.setTransform(
            QTransform::fromTranslate(16.0, 16.0).rotate(90).translate(-16.0, -16.0));
        DrawHorizontalDoubleArrow(painter, 7.0, 25.0);
        break;
    case Glyph::FitWindow: {
        // A frame, and four arrows from its middle out to its corners.
        painter.setBrush(Qt::NoBrush);
        painter.setPen(WhitePen(2.0));
        painter.drawRoundedRect(QRectF(4.0, 4.0, 24.0, 24.0), 2.0, 2.0);
        for (int quarter = 0; quarter < 4; ++quarter) {
            painter.setTransform(QTransform::fromTranslate(16.0, 16.0)
                                     .rotate(90.0 * quarter)
                                     .translate(-16.0, -16.0));
            painter.setPen(WhitePen(2.0, Qt::FlatCap));
            painter.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
            FillSoftPolygon(painter,
                            QPolygonF({QPointF(7.5, 7.5), QPointF(13.5, 7.5), QPointF(7.5, 13.5)}));
        }
        break;
    }
    case Glyph::Close:
        painter.setBrush(Qt::NoBrush);
        painter.setPen(WhitePen(2.0));
        painter.drawEllipse(QPointF(16.0, 16.0), 12.0, 12.0);
        painter.setPen(WhitePen(2.5, Qt::RoundCap));
        painter.drawLine(QPointF(11.5, 11.5), QPointF(20.5, 20.5));
        painter.drawLine(QPointF(20.5, 11.5), QPointF(11.5, 20.5));
        break;
    }
    painter.end();
    return mask;
}

// The glyph coloured with a vertical gradient through its coverage.
QImage Colourise(const QImage& mask, const QColor& top, const QColor& bottom) {
    QImage image = mask;
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    QLinearGradient fill(0.0, 4.0, 0.0, 28.0);
    fill.setColorAt(0.0, top);
    fill.setColorAt(1.0, bottom);
    painter.fillRect(image.rect(), fill);
    painter.end();
    return image;
}

// A soft halo of `colour` around the glyph: its coverage blurred by three box passes each way,
// which is close to a Gaussian, scaled by `strength`.
QImage Glow(const QImage& mask, const QColor& colour, int radius, double strength) {
    const int width = mask.width();
    const int height = mask.height();
    std::vector<double> alpha(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            alpha[static_cast<size_t>(y) * width + x] = qAlpha(line[x]) / 255.0;
        }
    }
    std::vector<double> scratch(alpha.size());
    auto boxPass = [&](bool horizontal) {
        const int lines = horizontal ? height : width;
        const int length = horizontal ? width : height;
        for (int l = 0; l < lines; ++l) {
            for (int i = 0; i < length; ++i) {
                double sum = 0.0;
                for (int k = i - radius; k <= i + radius; ++k) {
                    if (k >= 0 && k < length) {
                        sum += horizontal ? alpha[static_cast<size_t>(l) * width + k]
                                          : alpha[static_cast<size_t>(k) * width + l];
                    }
                }
                const size_t at = horizontal ? static_cast<size_t>(l) * width + i
                                             : static_cast<size_t>(i) * width + l;
                scratch[at] = sum / (2 * radius + 1);
            }
        }
        alpha.swap(scratch);
    };
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(true);
        boxPass(false);
    }
    QImage glow(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(glow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double a = std::min(1.0, alpha[static_cast<size_t>(y) * width + x] * strength);
            line[x] = qRgba(colour.red(), colour.green(), colour.blue(),
                            static_cast<int>(std::lround(a * 255.0)));
        }
    }
    return glow.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage DrawIcon(Glyph glyph, bool hot) {
    const QImage mask = GlyphMask(glyph);
    if (!hot) {
        return Colourise(mask, QColor(0xf2, 0xf3, 0xf5), QColor(0xb4, 0xb9, 0xc2));
    }
    QImage image = Glow(mask, QColor(0xff, 0x9a, 0x1f), 1, 0.85);
    QPainter painter(&image);
    painter.drawImage(0, 0, Colourise(mask, QColor(0xff, 0xe0, 0x8a), QColor(0xff, 0xa8, 0x26)));
    painter.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// The hand cursors: a white hand with a black outline, seen from the back, the palm around the
// hot spot (16, 16). The parts are joined into one shape so the heavy outline runs only around
// its edge; thin lines then part the fingers where they lie side by side.

QPainterPath RoundedBar(QPointF base, double angleDegrees, double length, double width) {
    QPainterPath bar;
    bar.addRoundedRect(QRectF(-width / 2.0, -length, width, length + width / 2.0), width / 2.0,
                       width / 2.0);
    return QTransform::fromTranslate(base.x(), base.y()).rotate(angleDegrees).map(bar);
}

// A hand as its parts: the union of `parts` is outlined as a whole; each part is outlined again
// thinly inside `separations`, which draws the lines between neighbouring fingers.
struct Hand {
    std::vector<QPainterPath> parts;
    QPainterPath separations;
};

QPainterPath Area(const QRectF& rect) {
    QPainterPath path;
    path.addRect(rect);
    return path;
}

Hand OpenHand() {
    Hand hand;
    QPainterPath palm;
    palm.addRoundedRect(QRectF(9.5, 14.0, 14.0, 13.5), 5.0, 5.0);
    hand.parts.push_back(palm);
    // Fingers fanned out from the top of the palm, the middle one longest.
    hand.parts.push_back(RoundedBar(QPointF(11.5, 16.0), -16.0, 9.5, 3.6));
    hand.parts.push_back(RoundedBar(QPointF(15.0, 15.0), -5.0, 11.5, 3.6));
    hand.parts.push_back(RoundedBar(QPointF(18.6, 15.0), 6.0, 10.5, 3.6));
    hand.parts.push_back(RoundedBar(QPointF(21.6, 17.0), 20.0, 8.0, 3.4));
    // The thumb, spread out to the left.
    hand.parts.push_back(RoundedBar(QPointF(11.0, 22.0), -62.0, 8.0, 3.8));
    hand.separations = Area(QRectF(0, 0, kCursorSize, kCursorSize)).subtracted(palm);
    return hand;
}

Hand ClosedHand() {
    Hand hand;
    QPainterPath palm;
    palm.addRoundedRect(QRectF(8.5, 12.5, 15.5, 14.5), 5.0, 5.0);
    hand.parts.push_back(palm);
    // Curled fingers show only their knuckles along the top edge.
    for (int finger = 0; finger < 4; ++finger) {
        QPainterPath knuckle;
        knuckle.addRoundedRect(QRectF(8.5 + finger * 3.9, 10.0, 3.9, 7.0), 1.95, 1.95);
        hand.parts.push_back(knuckle);
    }
    // The thumb folded along the left side.
    hand.parts.push_back(RoundedBar(QPointF(9.5, 23.0), -28.0, 7.5, 3.8));
    hand.separations = Area(QRectF(0, 0, kCursorSize, 15.5));
    return hand;
}

QImage DrawCursor(const Hand& hand) {
    QPainterPath shape;
    for (const QPainterPath& part : hand.parts) {
        shape = shape.united(part);
    }
    QImage image = TransparentImage(kCursorSize);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.strokePath(shape, QPen(Qt::black, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.fillPath(shape, Qt::white);
    painter.setClipPath(hand.separations);
    for (size_t i = 1; i < hand.parts.size(); ++i) {
        painter.strokePath(hand.parts[i], QPen(Qt::black, 1.0));
    }
    painter.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// The program icon: a small stack of photographs, the front one a landscape, with an amber play
// badge for the slide show. It is drawn on a 256-unit canvas and scaled; outlines get at least
// one device pixel so the small sizes keep their edges.

QPainterPath CardPath(const QRectF& card, double radius) {
    QPainterPath path;
    path.addRoundedRect(card, radius, radius);
    return path;
}

QImage DrawProgramIcon(int size) {
    QImage image = TransparentImage(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = size / 256.0;
    painter.scale(scale, scale);
    const double pixel = 1.0 / scale;
    const double outline = std::max(3.0, pixel);

    const QRectF card(26.0, 62.0, 188.0, 144.0);
    const QPointF centre = card.center();
    const QColor rim(0x2a, 0x2f, 0x38);

    // The cards behind, turned a little, each with a faint shadow. At the smallest size one card
    // and no shadows: more would only blur into a dark edge.
    const bool small = size < 48;
    const double turns[] = {-14.0, -6.0};
    const QColor backs[] = {QColor(0xc9, 0xcd, 0xd4), QColor(0xe2, 0xe5, 0xea)};
    for (int i = small ? 1 : 0; i < 2; ++i) {
        const double turn = small ? -10.0 : turns[i];
        const QTransform turning = QTransform::fromTranslate(centre.x(), centre.y())
                                       .rotate(turn)
                                       .translate(-centre.x(), -centre.y());
        const QPainterPath back = turning.map(CardPath(card, 10.0));
        if (!small) {
            painter.fillPath(back.translated(0.0, 4.0), QColor(0, 0, 0, 60));
        }
        painter.setPen(QPen(rim, outline));
        painter.setBrush(backs[i]);
        painter.drawPath(back);
    }

    // The front photograph: a white border around a landscape.
    if (!small) {
        painter.fillPath(CardPath(card, 10.0).translated(0.0, 5.0), QColor(0, 0, 0, 70));
    }
    painter.setPen(QPen(rim, outline));
    painter.setBrush(QColor(0xfb, 0xfb, 0xfc));
    painter.drawPath(CardPath(card, 10.0));

    const double border = std::max(14.0, 1.5 * pixel);
    const QRectF photo = card.adjusted(border, border, -border, -border);
    painter.save();
    painter.setClipPath(CardPath(photo, 3.0));
    QLinearGradient sky(photo.topLeft(), photo.bottomLeft());
    sky.setColorAt(0.0, QColor(0x3f, 0x86, 0xd8));
    sky.setColorAt(0.7, QColor(0x9c, 0xcd, 0xf5));
    painter.fillRect(photo, sky);
    // The sun.
    QRadialGradient sun(QPointF(photo.left() + 40.0, photo.top() + 34.0), 18.0);
    sun.setColorAt(0.0, QColor(0xff, 0xf4, 0xc2));
    sun.setColorAt(1.0, QColor(0xff, 0xd0, 0x4a));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sun);
    painter.drawEllipse(QPointF(photo.left() + 40.0, photo.top() + 34.0), 17.0, 17.0);
    // Two hills, the nearer one darker.
    QPainterPath farHill;
    farHill.moveTo(photo.left(), photo.bottom() - 30.0);
    farHill.cubicTo(photo.left() + 50.0, photo.top() + 40.0, photo.left() + 90.0,
                    photo.top() + 40.0, photo.right(), photo.bottom() - 44.0);
    farHill.lineTo(photo.bottomRight());
    farHill.lineTo(photo.bottomLeft());
    painter.setBrush(QColor(0x6f, 0xb8, 0x4d));
    painter.drawPath(farHill);
    QPainterPath nearHill;
    nearHill.moveTo(photo.left(), photo.bottom() - 14.0);
    nearHill.cubicTo(photo.left() + 70.0, photo.bottom() - 52.0, photo.right() - 40.0,
                     photo.bottom() - 40.0, photo.right(), photo.bottom() - 20.0);
    nearHill.lineTo(photo.bottomRight());
    nearHill.lineTo(photo.bottomLeft());
    painter.setBrush(QColor(0x3c, 0x8a, 0x34));
    painter.drawPath(nearHill);
    painter.restore();
    painter.setPen(QPen(QColor(0, 0, 0, 70), std::max(1.5, pixel * 0.75)));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(CardPath(photo, 3.0));

    // The play badge.
    const QPointF badge(198.0, 196.0);
    const double badgeRadius = 46.0;
    if (!small) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 80));
        painter.drawEllipse(badge + QPointF(0.0, 4.0), badgeRadius, badgeRadius);
    }
    QLinearGradient amber(badge.x(), badge.y() - badgeRadius, badge.x(), badge.y() + badgeRadius);
    amber.setColorAt(0.0, QColor(0xff, 0xc8, 0x4d));
    amber.setColorAt(1.0, QColor(0xf0, 0x84, 0x10));
    painter.setPen(QPen(QColor(0x7a, 0x3e, 0x00), outline));
    painter.setBrush(amber);
    painter.drawEllipse(badge, badgeRadius, badgeRadius);
    painter.setPen(
        QPen(Qt::white, std::max(4.0, pixel * 0.5), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::white);
    painter.drawPolygon(QPolygonF({QPointF(badge.x() - 14.0, badge.y() - 22.0),
                                   QPointF(badge.x() + 24.0, badge.y()),
                                   QPointF(badge.x() - 14.0, badge.y() + 22.0)}));
    painter.end();
    return image;
}

// ---------------------------------------------------------------------------------------------

bool Save(const QImage& image, const QString& folder, const QString& name) {
    const QString path = folder + "/" + name;
    if (!image.convertToFormat(QImage::Format_ARGB32).save(path, "PNG")) {
        std::fprintf(stderr, "viewer-art-drawer: %s: the picture could not be written\n",
                     qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: viewer-art-drawer FOLDER\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QDir root(folder);
    if (!root.mkpath("icons") || !root.mkpath("cursors")) {
        std::fprintf(stderr, "viewer-art-drawer: %s: the folders could not be made\n", argv[1]);
        return 1;
    }
    bool ok = true;
    QStringList files;
    auto write = [&](const QImage& image, const QString& name) {
        ok = Save(image, folder, name) && ok;
        files << name;
    };
    for (const Icon& icon : kIcons) {
        const QString name = QString("icons/") + icon.name;
        write(DrawIcon(icon.glyph, false), name + ".png");
        write(DrawIcon(icon.glyph, true), name + "-hot.png");
    }
    write(DrawCursor(OpenHand()), "cursors/hand-open.png");
    write(DrawCursor(ClosedHand()), "cursors/hand-closed.png");
    for (int size : kProgramIconSizes) {
        write(DrawProgramIcon(size), QString("folivo-%1.png").arg(size));
    }
    ok = pagemoor::art::WriteResourceList(
             folder, QStringLiteral("viewer"), QStringLiteral("viewer-art-drawer"),
             QStringLiteral("viewer_art.cpp"),
             QStringLiteral("Both hand cursors have their hot spot at the centre, (%1, %2).")
                 .arg(kCursorHotSpotX)
                 .arg(kCursorHotSpotY),
             files) &&
         ok;
    return ok ? 0 : 1;
}
