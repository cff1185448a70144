// navigation-buttons: draws the five pictures that link an exported web site's pages together
// (up, first, previous, next, last) and writes them as GIF files into the folder given.
//
//     navigation-buttons resources/button
//
// The pictures are drawn with QPainter, antialiased, and saved through the imaging kit, because
// Qt has no GIF writer. They are drawn on white, the background of every exported page, so the
// smoothed edges of the rounded face blend into the page without a transparent colour.

#include "imaging/picture_commands.h"
#include "imaging/ximage.h"
#include "render/kit_drawing.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <cstdio>
#include <string>

namespace {

constexpr int kWidth = 40;
constexpr int kHeight = 28;
// The glyph's centre; the face is symmetric about it, so a mirrored glyph stays centred.
constexpr double kCentreX = kWidth / 2.0;
constexpr double kCentreY = kHeight / 2.0;

enum class Glyph { Up, First, Previous, Next, Last };

struct Button {
    const char* fileName;
    Glyph glyph;
};

constexpr Button kButtons[] = {
    {"~kvo_t.gif", Glyph::Up},   {"~kvo_f.gif", Glyph::First}, {"~kvo_p.gif", Glyph::Previous},
    {"~kvo_n.gif", Glyph::Next}, {"~kvo_l.gif", Glyph::Last},
};

// The rounded face: a soft blue gradient from top to bottom, a darker rim and a faint light
// line just inside the top edge, so the button reads as raised on a white page.
void DrawFace(QPainter& painter) {
    const QRectF face(1.5, 1.5, kWidth - 3.0, kHeight - 3.0);
    QLinearGradient fill(face.topLeft(), face.bottomLeft());
    fill.setColorAt(0.0, QColor(0x7d, 0xb3, 0xe8));
    fill.setColorAt(0.5, QColor(0x4a, 0x8c, 0xd4));
    fill.setColorAt(1.0, QColor(0x2c, 0x67, 0xb0));
    painter.setPen(QPen(QColor(0x25, 0x55, 0x91), 1.0));
    painter.setBrush(fill);
    painter.drawRoundedRect(face, 7.0, 7.0);

    const QRectF inner = face.adjusted(1.0, 1.0, -1.0, -1.0);
    QLinearGradient shine(inner.topLeft(), inner.bottomLeft());
    shine.setColorAt(0.0, QColor(255, 255, 255, 110));
    shine.setColorAt(0.45, QColor(255, 255, 255, 0));
    painter.setPen(QPen(QBrush(shine), 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, 6.0, 6.0);
}

// A triangle pointing right, its tip `tip` pixels right of the centre.
QPolygonF RightTriangle(double left, double tip, double halfHeight) {
    return QPolygonF({QPointF(kCentreX + left, kCentreY - halfHeight),
                      QPointF(kCentreX + tip, kCentreY),
                      QPointF(kCentreX + left, kCentreY + halfHeight)});
}

// The glyph as it points right (or up); the left-pointing ones are mirror images.
QPainterPath GlyphPath(Glyph glyph) {
    QPainterPath path;
    switch (glyph) {
    case Glyph::Up:
        path.addPolygon(
            QPolygonF({QPointF(kCentreX - 7.5, kCentreY), QPointF(kCentreX, kCentreY - 7.5),
                       QPointF(kCentreX + 7.5, kCentreY)}));
        path.addRect(QRectF(kCentreX - 2.5, kCentreY - 0.5, 5.0, 7.5));
        break;
    case Glyph::Previous:
    case Glyph::Next:
        path.addPolygon(RightTriangle(-3.5, 5.5, 7.0));
        break;
    case Glyph::First:
    case Glyph::Last:
        path.addPolygon(RightTriangle(-6.5, 2.5, 7.0));
        // The bar stands on whole pixels so that its straight sides stay sharp.
        path.addRect(QRectF(kCentreX + 3.0, kCentreY - 7.0, 3.0, 14.0));
        break;
    }
    path.closeSubpath();
    path.setFillRule(Qt::WindingFill);
    if (glyph == Glyph::First || glyph == Glyph::Previous) {
        const QTransform mirror =
            QTransform::fromTranslate(kCentreX, 0).scale(-1, 1).translate(-kCentreX, 0);
        return mirror.map(path);
    }
    return path;
}

void DrawGlyph(QPainter& painter, Glyph glyph) {
    const QPainterPath path = GlyphPath(glyph);
    painter.setPen(Qt::NoPen);
    // A soft shadow one pixel down keeps the white glyph clear on the light top of the face.
    painter.setBrush(QColor(0x12, 0x3a, 0x6b, 120));
    painter.drawPath(path.translated(0.0, 1.0));
    painter.setBrush(Qt::white);
    painter.drawPath(path);
}

QImage DrawButton(Glyph glyph) {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawFace(painter);
    DrawGlyph(painter, glyph);
    painter.end();
    return image;
}

bool WriteGif(const QImage& drawing, const std::string& path) {
    pagemoor::CxImage picture;
    if (!pagemoor::CreateFromHBITMAP(picture, drawing)) {
        std::fprintf(stderr, "navigation-buttons: %s: the drawing could not be converted\n",
                     path.c_str());
        return false;
    }
    // GIF holds 256 colours; the octree palette keeps the gradient and the smoothed edges
    // without dithering noise.
    pagemoor::Status written = pagemoor::DecreaseBppCommand(picture, 8, false, true);
    if (written) {
        written = picture.Save(path, pagemoor::ImageFormat::Gif);
    }
    if (!written) {
        std::fprintf(stderr, "navigation-buttons: %s: %s\n", path.c_str(),
                     written.message().c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: navigation-buttons FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    bool ok = true;
    for (const Button& button : kButtons) {
        ok = WriteGif(DrawButton(button.glyph), folder + "/" + button.fileName) && ok;
    }
    return ok ? 0 : 1;
}
