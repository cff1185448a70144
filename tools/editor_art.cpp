// editor-art-drawer: draws the album editor's pictures as PNG files into the first folder given,
// and the image editor's into the second, and writes the resource lists editor.qrc and
// imageeditor.qrc beside them:
//
//     editor-art-drawer resources/editor resources/imageeditor
//
// - the tool bar's icons, 32 x 32, each twice: bright for the button under the mouse
//   ("icon-<hover number>.png") and dimmed for the button at rest ("icon-<normal number>.png");
// - the strip of 16 x 16 menu-item pictures (bitmap 196) on magenta, which stands for
//   transparency;
// - the band's bitmaps on pure green, which stands for transparency there: About (105), Exit
//   (106), maximize (107), minimize (108) and restore (113);
// - the logo (bitmap 100);
// - the page list's placeholder (bitmap 144), which an item shows until its page's miniature is
//   drawn: a blank page on white, its corner turned down;
// - the image editor's five tool buttons (Open, Save, Save As, Undo, Redo), bright and dimmed as
//   the tool bar's, and the 16 x 16 picture strips of its File menu (bitmap 198) and Edit menu
//   (bitmap 236) on magenta;
// - the new-album wizard's four page layouts, 64 x 64 on pure green, which stands for
//   transparency: a page with one photo (210), two side by side (213), two one above the other
//   (216) and four (218), and each again framed in yellow for the layout chosen (222, 226, 230,
//   238).
//
// Text is set in Liberation Sans and Liberation Serif (fonts-liberation2).
//
// Every picture is drawn again at twice the size ("name@2x.png") rather than scaled, so both are
// sharp on their screens. Pictures with a transparent colour are drawn smoothed over the black of
// the editor's window and then made opaque: pixels that are mostly outside the shape take the
// transparent colour, so no fringe of it shows.

#include "resource_list.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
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

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <span>
#include <vector>

namespace {

using Drawing = std::function<void(QPainter&)>;

// Colours of the pictures, chosen to read on black.
const QColor kPaper(245, 245, 238);
const QColor kInk(40, 40, 48);
const QColor kGreen(40, 210, 70);
const QColor kRed(235, 60, 50);
const QColor kBlue(70, 130, 235);
const QColor kYellow(245, 195, 50);
const QColor kGrey(170, 175, 185);

QPen Pen(const QColor& colour, double width) {
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Glyphs, on a 32 x 32 grid.

// A sheet of paper with its top right corner folded.
void Sheet(QPainter& p, const QRectF& r, const QColor& paper = kPaper) {
    const double fold = r.width() * 0.3;
    QPainterPath path;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(paper);
    p.drawPath(path);
    QPainterPath corner;
    corner.moveTo(r.right() - fold, r.top());
    corner.lineTo(r.right() - fold, r.top() + fold);
    corner.lineTo(r.right(), r.top() + fold);
    p.setBrush(QColor(200, 200, 195));
    p.drawPath(corner);
}

void TextLines(QPainter& p, const QRectF& r, int lines) {
    p.setPen(Pen(QColor(120, 125, 140), 1.5));
    for (int i = 0; i < lines; ++i) {
        const double y = r.top() + i * r.height() / std::max(1, lines - 1);
        p.drawLine(QPointF(r.left(), y), QPointF(r.right() - (i % 2) * 3, y));
    }
}

void Plus(QPainter& p, const QPointF& c, double half, const QColor& colour = kGreen) {
    p.setPen(Pen(QColor(0, 50, 0), 5.0));
    p.drawLine(c - QPointF(half, 0), c + QPointF(half, 0));
    p.drawLine(c - QPointF(0, half), c + QPointF(0, half));
    p.setPen(Pen(colour, 3.0));
    p.drawLine(c - QPointF(half, 0), c + QPointF(half, 0));
    p.drawLine(c - QPointF(0, half), c + QPointF(0, half));
}

void Arrow(QPainter& p, const QPointF& from, const QPointF& to, const QColor& colour,
           double width = 3.0) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    const QPointF u = d / length;
    const QPointF n(-u.y(), u.x());
    const double head = width * 2.2;
    p.setPen(Pen(colour, width));
    p.drawLine(from, to - u * head * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF{to, to - u * head * 1.4 + n * head, to - u * head * 1.4 - n * head});
}

// A curved arrow turning back to the left (undo), or, mirrored, on to the right (redo).
void TurnArrow(QPainter& p, bool back) {
    p.save();
    if (!back) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    QPainterPath path;
    path.moveTo(25, 26);
    path.cubicTo(28, 13, 18, 7, 10, 12.5);
    p.setPen(Pen(kBlue, 3.5));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF{QPointF(3.5, 15.5), QPointF(12, 5.5), QPointF(15, 17.5)});
    p.restore();
}

// A landscape picture: sky, sun and hill in a frame.
void Landscape(QPainter& p, const QRectF& r) {
    p.setPen(Pen(kInk, 1.5));
    QLinearGradient sky(r.topLeft(), r.bottomLeft());
    sky.setColorAt(0, QColor(110, 180, 255));
    sky.setColorAt(1, QColor(200, 230, 255));
    p.setBrush(sky);
    p.drawRect(r);
    p.setPen(Qt::NoPen);
    p.setBrush(kYellow);
    const double s = r.width() / 22.0;
    p.drawEllipse(QPointF(r.right() - 5 * s, r.top() + 4.5 * s), 2.5 * s, 2.5 * s);
    QPainterPath hill;
    hill.moveTo(r.left() + 0.75, r.bottom() - 0.75);
    hill.lineTo(r.left() + 0.75, r.bottom() - r.height() * 0.35);
    hill.cubicTo(r.left() + r.width() * 0.3, r.bottom() - r.height() * 0.75,
                 r.left() + r.width() * 0.55, r.bottom() - r.height() * 0.6, r.right() - 0.75,
                 r.bottom() - r.height() * 0.3);
    hill.lineTo(r.right() - 0.75, r.bottom() - 0.75);
    hill.closeSubpath();
    p.setBrush(QColor(50, 160, 60));
    p.drawPath(hill);
}

void Folder(QPainter& p) {
    p.setPen(Pen(QColor(110, 70, 0), 1.5));
    p.setBrush(QColor(215, 160, 40));
    QPainterPath back;
    back.moveTo(3, 9);
    back.lineTo(11, 9);
    back.lineTo(14, 12);
    back.lineTo(27, 12);
    back.lineTo(27, 27);
    back.lineTo(3, 27);
    back.closeSubpath();
    p.drawPath(back);
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF{{3, 27}, {7, 16}, {30, 16}, {27, 27}});
}

void Floppy(QPainter& p) {
    p.setPen(Pen(QColor(15, 30, 80), 1.5));
    p.setBrush(kBlue);
    QPainterPath body;
    body.moveTo(4, 4);
    body.lineTo(24, 4);
    body.lineTo(28, 8);
    body.lineTo(28, 28);
    body.lineTo(4, 28);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(215, 220, 230));
    p.drawRect(QRectF(9, 4, 13, 9));
    p.setBrush(QColor(60, 70, 90));
    p.drawRect(QRectF(17, 6, 3, 5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 17, 16, 11));
    TextLines(p, QRectF(11, 20.5, 10, 4), 2);
}

void Printer(QPainter& p) {
    Sheet(p, QRectF(9, 3, 14, 12));
    p.setPen(Pen(kInk, 1.5));
    QLinearGradient body(0, 12, 0, 24);
    body.setColorAt(0, QColor(205, 210, 220));
    body.setColorAt(1, QColor(130, 135, 150));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
    p.setBrush(kPaper);
    p.drawRect(QRectF(8, 20, 16, 9));
    TextLines(p, QRectF(11, 23, 10, 3), 2);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawEllipse(QPointF(25, 16), 1.3, 1.3);
}

void Scissors(QPainter& p) {
    p.setPen(Pen(kGrey, 2.5));
    p.drawLine(QPointF(9, 3), QPointF(21, 20));
    p.drawLine(QPointF(23, 3), QPointF(11, 20));
    p.setPen(Pen(kRed, 2.5));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(9, 24), 4.5, 4.5);
    p.drawEllipse(QPointF(23, 24), 4.5, 4.5);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(16, 13), 1.4, 1.4);
}

void Copy(QPainter& p) {
    Sheet(p, QRectF(4, 3, 16, 20));
    TextLines(p, QRectF(7, 11, 9, 8), 3);
    Sheet(p, QRectF(12, 9, 16, 20));
    TextLines(p, QRectF(15, 17, 9, 8), 3);
}

void Paste(QPainter& p) {
    p.setPen(Pen(QColor(90, 55, 20), 1.5));
    p.setBrush(QColor(190, 130, 60));
    p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
    p.setBrush(kGrey);
    p.drawRoundedRect(QRectF(9, 2.5, 10, 5), 1.5, 1.5);
    Sheet(p, QRectF(13, 12, 15, 18));
    TextLines(p, QRectF(16, 19, 8, 7), 3);
}

void Cross(QPainter& p, const QPointF& c, double half, double width) {
    p.setPen(Pen(QColor(80, 0, 0), width + 2));
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(half, -half), c + QPointF(-half, half));
    p.setPen(Pen(kRed, width));
    p.drawLine(c + QPointF(-half, -half), c + QPointF(half, half));
    p.drawLine(c + QPointF(half, -half), c + QPointF(-half, half));
}

void Delete(QPainter& p) {
    Sheet(p, QRectF(5, 3, 17, 22));
    TextLines(p, QRectF(8, 11, 10, 9), 3);
    Cross(p, QPointF(22, 22), 6, 3.5);
}

// A magnifying glass with a plus, a minus or "1:1" in its lens.
void Magnifier(QPainter& p, int sign) {
    p.setPen(Pen(QColor(120, 80, 40), 5));
    p.drawLine(QPointF(20, 20), QPointF(28, 28));
    QRadialGradient glass(QPointF(11, 10), 11);
    glass.setColorAt(0, QColor(235, 245, 255));
    glass.setColorAt(1, QColor(150, 190, 235));
    p.setPen(Pen(kGrey, 2.5));
    p.setBrush(glass);
    p.drawEllipse(QPointF(13, 13), 9.5, 9.5);
    p.setPen(Pen(kInk, 3));
    if (sign != 0) {
        p.drawLine(QPointF(8.5, 13), QPointF(17.5, 13));
    }
    if (sign > 0) {
        p.drawLine(QPointF(13, 8.5), QPointF(13, 17.5));
    }
    if (sign == 0) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(9);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kInk);
        p.drawText(QRectF(3.5, 3.5, 19, 19), Qt::AlignCenter, QStringLiteral("1:1"));
    }
}

// Two-headed arrows inside a frame: horizontal, vertical or both.
void Fit(QPainter& p, bool across, bool down) {
    p.setPen(Pen(kGrey, 2));
    p.setBrush(QColor(40, 45, 60));
    p.drawRect(QRectF(4, 4, 24, 24));
    const QColor arrow = kGreen;
    if (across) {
        Arrow(p, QPointF(16, 16), QPointF(26, 16), arrow, 2.5);
        Arrow(p, QPointF(16, 16), QPointF(6, 16), arrow, 2.5);
    }
    if (down) {
        Arrow(p, QPointF(16, 16), QPointF(16, 26), arrow, 2.5);
        Arrow(p, QPointF(16, 16), QPointF(16, 6), arrow, 2.5);
    }
}

// A photo album seen from the front.
void Album(QPainter& p) {
    p.setPen(Pen(QColor(20, 30, 70), 1.5));
    QLinearGradient cover(0, 3, 0, 29);
    cover.setColorAt(0, QColor(70, 110, 210));
    cover.setColorAt(1, QColor(35, 60, 150));
    p.setBrush(cover);
    p.drawRoundedRect(QRectF(5, 3, 23, 26), 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(25, 40, 105));
    p.drawRect(QRectF(5.75, 3.75, 3, 24.5));
    Landscape(p, QRectF(12, 9, 13, 11));
}

void Globe(QPainter& p) {
    QRadialGradient sea(QPointF(12, 11), 16);
    sea.setColorAt(0, QColor(120, 190, 255));
    sea.setColorAt(1, QColor(30, 80, 180));
    p.setPen(Pen(QColor(10, 30, 80), 1.5));
    p.setBrush(sea);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(Pen(QColor(200, 230, 255), 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(16, 16), 6, 13);
    p.drawLine(QPointF(3, 16), QPointF(29, 16));
    p.drawLine(QPointF(16, 3), QPointF(16, 29));
    p.drawLine(QPointF(5, 10), QPointF(27, 10));
    p.drawLine(QPointF(5, 22), QPointF(27, 22));
}

void Photos(QPainter& p) {
    p.save();
    p.translate(16, 16);
    p.rotate(-12);
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(-12, -10, 22, 18));
    p.restore();
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kPaper);
    p.drawRect(QRectF(7, 9, 22, 18));
    Landscape(p, QRectF(9, 11, 18, 14));
}

// An arrow leaving a picture, for the three exports.
void ExportArrow(QPainter& p) {
    Arrow(p, QPointF(17, 27), QPointF(30, 27), kGreen, 3);
}

void PageGlyph(QPainter& p) {
    Sheet(p, QRectF(6, 3, 19, 26));
    TextLines(p, QRectF(9, 12, 12, 12), 4);
}

// A blank sheet with a star: a new album.
void NewAlbum(QPainter& p) {
    Sheet(p, QRectF(5, 3, 19, 26));
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? 7.5 : 3.2;
        star << QPointF(23 + radius * std::cos(angle), 23 + radius * std::sin(angle));
    }
    p.setPen(Pen(QColor(110, 70, 0), 1.2));
    p.setBrush(kYellow);
    p.drawPolygon(star);
}

void InsertPage(QPainter& p) {
    Sheet(p, QRectF(12, 3, 17, 24));
    TextLines(p, QRectF(15, 12, 10, 10), 4);
    Arrow(p, QPointF(2, 17), QPointF(11, 17), kGreen, 3);
    Plus(p, QPointF(7, 8), 4.5);
}

void AddText(QPainter& p) {
    p.setPen(Pen(kGrey, 1.5));
    p.setBrush(QColor(40, 45, 60));
    p.drawRect(QRectF(3, 5, 26, 22));
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(19);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kPaper);
    p.drawText(QRectF(3, 5, 26, 22), Qt::AlignCenter, QStringLiteral("A"));
    Plus(p, QPointF(26, 26), 4.5);
}

void AddImage(QPainter& p) {
    Landscape(p, QRectF(3, 5, 24, 20));
    Plus(p, QPointF(26, 26), 4.5);
}

void MovePage(QPainter& p, bool up) {
    Sheet(p, QRectF(4, 4, 17, 24));
    TextLines(p, QRectF(7, 13, 10, 10), 4);
    if (up) {
        Arrow(p, QPointF(26, 28), QPointF(26, 5), kGreen, 3);
    } else {
        Arrow(p, QPointF(26, 4), QPointF(26, 27), kGreen, 3);
    }
}

void PageProperties(QPainter& p) {
    PageGlyph(p);
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(kYellow);
    p.drawEllipse(QPointF(23, 23), 6, 6);
    p.setBrush(kInk);
    p.drawEllipse(QPointF(23, 23), 2, 2);
}

void ObjectProperties(QPainter& p) {
    p.setPen(QPen(kGrey, 1.5, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 6, 20, 20));
    p.setPen(Pen(kInk, 1));
    p.setBrush(kGreen);
    for (const QPointF& c : {QPointF(6, 6), QPointF(26, 6), QPointF(6, 26), QPointF(26, 26),
                             QPointF(16, 6), QPointF(16, 26), QPointF(6, 16), QPointF(26, 16)}) {
        p.drawRect(QRectF(c - QPointF(2.5, 2.5), QSizeF(5, 5)));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(kBlue);
    p.drawEllipse(QPointF(16, 16), 5, 5);
}

void ImageEditor(QPainter& p) {
    Landscape(p, QRectF(3, 3, 22, 18));
    p.setPen(Pen(QColor(60, 30, 10), 1.5));
    p.setBrush(QColor(230, 170, 70));
    p.drawPolygon(QPolygonF{{29, 12}, {31, 14}, {17, 28}, {15, 26}});
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF{{15, 26}, {17, 28}, {12, 30}});
}

void Info(QPainter& p) {
    p.setPen(Pen(QColor(10, 40, 10), 1.5));
    QRadialGradient ball(QPointF(12, 11), 17);
    ball.setColorAt(0, QColor(90, 240, 110));
    ball.setColorAt(1, QColor(20, 130, 40));
    p.setBrush(ball);
    p.drawEllipse(QPointF(16, 16), 13, 13);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(16, 9.5), 2.3, 2.3);
    p.drawRoundedRect(QRectF(13.8, 13.5, 4.4, 11), 1.5, 1.5);
}

// A floppy with a pencil over it: save under another name.
void SaveAs(QPainter& p) {
    Floppy(p);
    p.setPen(Pen(QColor(60, 30, 10), 1.5));
    p.setBrush(kYellow);
    p.drawPolygon(QPolygonF{{28, 13}, {31, 16}, {19, 28}, {16, 25}});
    p.setBrush(kRed);
    p.drawPolygon(QPolygonF{{16, 25}, {19, 28}, {14, 30}});
}

// An open door with an arrow leaving through it.
void ExitDoor(QPainter& p) {
    p.setPen(Pen(QColor(90, 55, 20), 1.5));
    p.setBrush(QColor(60, 45, 35));
    p.drawRect(QRectF(5, 3, 16, 26));
    p.setBrush(QColor(190, 130, 60));
    p.drawPolygon(QPolygonF{{5, 3}, {13, 6}, {13, 31}, {5, 29}});
    Arrow(p, QPointF(15, 16), QPointF(30, 16), kRed, 3);
}

// A shape and its reflection across a dashed axis: across (mirror) or down (flip).
void Reflection(QPainter& p, bool across) {
    p.save();
    if (!across) {
        p.translate(32, 0);
        p.rotate(90);
    }
    p.setPen(QPen(kGrey, 1.5, Qt::DashLine));
    p.drawLine(QPointF(16, 2), QPointF(16, 30));
    p.setPen(Pen(kInk, 1.2));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF{{13, 6}, {13, 26}, {3, 26}});
    p.setBrush(QColor(70, 130, 235, 110));
    p.drawPolygon(QPolygonF{{19, 6}, {19, 26}, {29, 26}});
    p.restore();
}

// A landscape whose right half shows its negative.
void NegativeGlyph(QPainter& p) {
    const QRectF r(3, 5, 26, 22);
    QImage drawn(p.device()->width(), p.device()->height(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    QPainter inner(&drawn);
    inner.setRenderHint(QPainter::Antialiasing);
    inner.setTransform(p.transform());
    Landscape(inner, r);
    inner.end();
    const int middle = static_cast<int>(p.transform().map(QPointF(16, 0)).x());
    for (int y = 0; y < drawn.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        for (int x = middle; x < drawn.width(); ++x) {
            const int a = qAlpha(row[x]);
            row[x] = qRgba(a - qRed(row[x]), a - qGreen(row[x]), a - qBlue(row[x]), a);
        }
    }
    p.save();
    p.resetTransform();
    p.drawImage(0, 0, drawn);
    p.restore();
    p.setPen(Pen(kInk, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

// A small landscape with a quarter-turn arrow around it: to the left or to the right.
void QuarterTurn(QPainter& p, bool left) {
    Landscape(p, QRectF(9, 11, 16, 14));
    p.save();
    if (!left) {
        p.translate(32, 0);
        p.scale(-1, 1);
    }
    QPainterPath path;
    path.moveTo(24, 6);
    path.cubicTo(16, 1, 7, 4, 5, 13);
    p.setPen(Pen(kGreen, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    p.drawPolygon(QPolygonF{{0.5, 11}, {9.5, 11}, {5, 18}});
    p.restore();
}

// The two crossed corner rulers of a crop tool over a landscape.
void CropGlyph(QPainter& p) {
    Landscape(p, QRectF(8, 8, 16, 16));
    p.setPen(Pen(kGrey, 3));
    p.drawPolyline(QPolygonF{{8, 2}, {8, 24}, {30, 24}});
    p.drawPolyline(QPolygonF{{2, 8}, {24, 8}, {24, 30}});
}

struct Glyph {
    int command;  // the command whose menu item shows it
    Drawing draw;
};

// The glyph of each command, shared by the tool bar and the menus.
const std::vector<Glyph>& Glyphs() {
    static const std::vector<Glyph> glyphs = {
        {125, NewAlbum},
        {126, Folder},
        {127, Floppy},
        {129, Printer},
        {136,
         [](QPainter& p) {
             PageGlyph(p);
             Plus(p, QPointF(24, 24), 5);
         }},
        {154, InsertPage},
        {152,
         [](QPainter& p) {
             MovePage(p, true);
         }},
        {153,
         [](QPainter& p) {
             MovePage(p, false);
         }},
        {138, AddImage},
        {140, AddText},
        {168, Scissors},
        {164, Copy},
        {167, Paste},
        {159, Delete},
        {291,
         [](QPainter& p) {
             Magnifier(p, 0);
         }},
        {287,
         [](QPainter& p) {
             Magnifier(p, 1);
         }},
        {289,
         [](QPainter& p) {
             Magnifier(p, -1);
         }},
        {293,
         [](QPainter& p) {
             Fit(p, true, false);
         }},
        {295,
         [](QPainter& p) {
             Fit(p, false, true);
         }},
        {297,
         [](QPainter& p) {
             Fit(p, true, true);
         }},
        {418, Album},
        {419, PageProperties},
        {420, ObjectProperties},
        {277,
         [](QPainter& p) {
             p.save();
             p.translate(-3, -2);
             Album(p);
             p.restore();
             ExportArrow(p);
         }},
        {172,
         [](QPainter& p) {
             p.save();
             p.translate(-2, -2);
             Globe(p);
             p.restore();
             ExportArrow(p);
         }},
        {170,
         [](QPainter& p) {
             p.save();
             p.translate(-3, -3);
             Photos(p);
             p.restore();
             ExportArrow(p);
         }},
        {415, ImageEditor},
        {109, Info},
        {57643,
         [](QPainter& p) {
             TurnArrow(p, true);
         }},
        {57646,
         [](QPainter& p) {
             TurnArrow(p, false);
         }},
        // The image editor's.
        {407, Folder},
        {408, Floppy},
        {409, SaveAs},
        {410, ExitDoor},
        {411,
         [](QPainter& p) {
             TurnArrow(p, true);
         }},
        {412,
         [](QPainter& p) {
             TurnArrow(p, false);
         }},
        {344,
         [](QPainter& p) {
             Reflection(p, true);
         }},
        {349,
         [](QPainter& p) {
             Reflection(p, false);
         }},
        {351, NegativeGlyph},
        {381,
         [](QPainter& p) {
             QuarterTurn(p, true);
         }},
        {382,
         [](QPainter& p) {
             QuarterTurn(p, false);
         }},
        {375, CropGlyph},
    };
    return glyphs;
}

const Drawing& GlyphOf(int command) {
    for (const Glyph& glyph : Glyphs()) {
        if (glyph.command == command) {
            return glyph.draw;
        }
    }
    std::fprintf(stderr, "editor-art-drawer: no picture for command %d\n", command);
    std::exit(1);
}

// A transparent picture of `size` design pixels at `scale` device pixels each, the drawing made
// on a grid of `grid` design pixels.
QImage Draw(QSize size, int scale, double grid, const Drawing& draw) {
    QImage image(size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale * size.width() / grid, scale * size.width() / grid);
    draw(painter);
    return image;
}

// The tool bar's icon at rest: the same picture, darker and less saturated, so that the one under
// the mouse lights up.
QImage Dimmed(const QImage& picture) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            QColor c = QColor::fromRgba(row[x]);
            float h = 0;
            float s = 0;
            float v = 0;
            float a = 0;
            c.getHsvF(&h, &s, &v, &a);
            c = QColor::fromHsvF(h < 0 ? 0 : h, s * 0.55f, v * 0.72f, a);
            row[x] = c.rgba();
        }
    }
    return image;
}

// The picture over black, opaque, with the transparent colour where it is mostly empty. The
// colour itself never appears inside the picture: a pixel that would have it is nudged.
QImage Keyed(const QImage& picture, const QColor& key) {
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int a = qAlpha(from[x]);
            if (a < 96) {
                to[x] = key.rgb();
                continue;
            }
            QRgb c =
                qRgb(qRed(from[x]) * a / 255, qGreen(from[x]) * a / 255, qBlue(from[x]) * a / 255);
            if ((c & 0xFFFFFF) == (key.rgb() & 0xFFFFFF)) {
                c = qRgb(qRed(c) ^ 1, qGreen(c) ^ 1, qBlue(c) ^ 1);
            }
            to[x] = c;
        }
    }
    out.setDevicePixelRatio(1.0);
    return out;
}

// The band's small buttons: a rounded face with a symbol.
void CaptionFace(QPainter& p, const QColor& face) {
    QLinearGradient shade(0, 0, 0, 14);
    shade.setColorAt(0, face.lighter(150));
    shade.setColorAt(1, face.darker(130));
    p.setPen(Pen(face.lighter(170), 1));
    p.setBrush(shade);
    p.drawRoundedRect(QRectF(0.5, 0.5, 19, 13), 3, 3);
}

void MinimizeBitmap(QPainter& p) {
    CaptionFace(p, QColor(30, 90, 40));
    p.setPen(Pen(Qt::white, 2));
    p.drawLine(QPointF(6, 10), QPointF(14, 10));
}

void MaximizeBitmap(QPainter& p) {
    CaptionFace(p, QColor(30, 90, 40));
    p.setPen(Pen(Qt::white, 1.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(6, 3.5, 8, 7));
    p.drawLine(QPointF(6, 4.5), QPointF(14, 4.5));
}

// On a 50 x 50 grid.
void PlaceholderBitmap(QPainter& p) {
    p.setPen(Pen(kGrey, 1.5));
    p.setBrush(Qt::white);
    QPolygonF page;
    page << QPointF(13, 6) << QPointF(30, 6) << QPointF(38, 14) << QPointF(38, 44)
         << QPointF(13, 44) << QPointF(13, 6);
    p.drawPolygon(page);
    QPolygonF corner;
    corner << QPointF(30, 6) << QPointF(30, 14) << QPointF(38, 14);
    p.drawPolyline(corner);
    p.setPen(Qt::NoPen);
    p.setBrush(kGrey);
    for (const double x : {19.5, 25.5, 31.5}) {
        p.drawEllipse(QPointF(x, 29), 1.6, 1.6);
    }
}

void RestoreBitmap(QPainter& p) {
    CaptionFace(p, QColor(30, 90, 40));
    p.setPen(Pen(Qt::white, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(8.5, 2.5, 6, 5));
    p.setBrush(QColor(30, 90, 40));
    p.drawRect(QRectF(5.5, 5.5, 6, 5));
}

void ExitBitmap(QPainter& p) {
    CaptionFace(p, QColor(170, 35, 30));
    p.setPen(Pen(Qt::white, 2));
    p.drawLine(QPointF(7, 3.5), QPointF(13, 10.5));
    p.drawLine(QPointF(13, 3.5), QPointF(7, 10.5));
}

void AboutBitmap(QPainter& p) {
    p.save();
    p.translate(3, -1);
    p.scale(25.0 / 32.0, 25.0 / 32.0);
    Info(p);
    p.restore();
}

// The logo: the album on the left, then the program's name and what it is.
void Logo(QPainter& p) {
    p.save();
    p.translate(0, 0);
    Album(p);
    p.restore();
    QFont name(QStringLiteral("Liberation Sans"));
    name.setPixelSize(22);
    name.setBold(true);
    p.setFont(name);
    QLinearGradient green(0, 4, 0, 28);
    green.setColorAt(0, QColor(150, 255, 150));
    green.setColorAt(0.5, QColor(0, 235, 0));
    green.setColorAt(1, QColor(0, 150, 30));
    p.setPen(QPen(QBrush(green), 1));
    p.drawText(QRectF(38, 0, 130, 32), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Pagemoor"));
    QFont line(QStringLiteral("Liberation Sans"));
    line.setPixelSize(11);
    line.setItalic(true);
    p.setFont(line);
    p.setPen(QColor(150, 200, 150));
    p.drawText(QRectF(160, 0, 140, 32), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("photo album editor"));
}

// On a 64 x 64 grid: a portrait page with the layout's photos inside its margins, each a small
// framed landscape; the chosen layout's picture has a yellow frame around it.
void LayoutPicture(QPainter& p, int layout, bool chosen) {
    const QRectF page(14, 6.5, 36, 51);
    p.setPen(Pen(kGrey, 1));
    p.setBrush(kPaper);
    p.drawRect(page);
    const QRectF area = page.adjusted(5, 5, -5, -5);
    const int columns = layout == 1 || layout == 3 ? 2 : 1;
    const int rows = layout == 2 || layout == 3 ? 2 : 1;
    const double gap = 3;
    const double w = (area.width() - gap * (columns - 1)) / columns;
    const double h = (area.height() - gap * (rows - 1)) / rows;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            Landscape(p,
                      QRectF(area.left() + column * (w + gap), area.top() + row * (h + gap), w, h));
        }
    }
    if (chosen) {
        p.setPen(Pen(kYellow, 3));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 1.5, 61, 61), 5, 5);
    }
}

class Writer {
public:
    Writer(QString folder, QString list)
        : folder_(std::move(folder))
        , list_(std::move(list)) {}

    bool Write(const QString& name, const QImage& image) {
        if (!image.save(folder_ + '/' + name)) {
            std::fprintf(stderr, "editor-art-drawer: cannot write %s\n", qPrintable(name));
            return false;
        }
        files_ << name;
        return true;
    }

    // The picture at 1x and 2x.
    bool WriteBoth(const QString& stem, const std::function<QImage(int)>& draw) {
        return Write(stem + QStringLiteral(".png"), draw(1)) &&
               Write(stem + QStringLiteral("@2x.png"), draw(2));
    }

    bool WriteList() {
        return pagemoor::art::WriteResourceList(folder_, list_, QStringLiteral("editor-art-drawer"),
                                                QStringLiteral("editor_art.cpp"), {}, files_);
    }

private:
    QString folder_;
    QString list_;
    QStringList files_;
};

// The tool bar, in its order: command, normal icon, hover icon.
struct ToolIcon {
    int command;
    int normal;
    int hover;
};
constexpr ToolIcon kToolIcons[] = {
    {125, 202, 205}, {126, 207, 211}, {127, 217, 214}, {129, 181, 209}, {136, 219, 221},
    {154, 225, 223}, {138, 227, 229}, {140, 231, 233}, {168, 241, 259}, {164, 252, 262},
    {167, 255, 265}, {159, 257, 268}, {287, 272, 274}, {289, 270, 276}, {277, 278, 284},
    {172, 280, 320}, {170, 282, 318},
};

// The image editor's tool buttons, in their order.
constexpr ToolIcon kImageEditorTools[] = {
    {407, 207, 211}, {408, 217, 214}, {409, 333, 335}, {411, 325, 329}, {412, 327, 331},
};

// The image editor's menu picture strips: the commands whose items carry a picture, in order.
constexpr int kImageFileMenuPictures[] = {407, 408, 409, 410};
constexpr int kImageEditMenuPictures[] = {411, 412, 344, 349, 351, 381, 382, 375};

// The wizard's layout pictures, by layout: normal and chosen.
constexpr int kLayoutPictures[][2] = {{210, 222}, {213, 226}, {216, 230}, {218, 238}};

// The menu picture strip's order: the commands whose items carry a picture.
constexpr int kMenuPictures[] = {125, 126, 127, 129, 136, 152, 153, 138,   140,  168,
                                 164, 167, 159, 291, 287, 289, 293, 295,   297,  418,
                                 419, 420, 277, 172, 170, 415, 109, 57643, 57646};

// Each tool button's icons: bright for the button under the mouse, dimmed for it at rest.
bool WriteToolIcons(Writer& writer, std::span<const ToolIcon> icons) {
    for (const ToolIcon& icon : icons) {
        const Drawing& glyph = GlyphOf(icon.command);
        const auto bright = [&](int scale) {
            return Draw({32, 32}, scale, 32, glyph);
        };
        if (!writer.WriteBoth(QStringLiteral("icon-%1").arg(icon.hover), bright) ||
            !writer.WriteBoth(QStringLiteral("icon-%1").arg(icon.normal),
                              [&](int scale) { return Dimmed(bright(scale)); })) {
            return false;
        }
    }
    return true;
}

// A strip of 16 x 16 menu pictures on magenta, which stands for transparency.
bool WriteMenuStrip(Writer& writer, int id, std::span<const int> commands) {
    const int count = static_cast<int>(commands.size());
    return writer.WriteBoth(QStringLiteral("bitmap-%1").arg(id), [&](int scale) {
        QImage strip(QSize(16 * count, 16) * scale, QImage::Format_ARGB32_Premultiplied);
        strip.fill(Qt::transparent);
        QPainter painter(&strip);
        for (int i = 0; i < count; ++i) {
            painter.drawImage(QPoint(i * 16 * scale, 0),
                              Draw({16, 16}, scale, 32, GlyphOf(commands[i])));
        }
        painter.end();
        return Keyed(strip, QColor(255, 0, 255));
    });
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: editor-art-drawer EDITOR_FOLDER IMAGE_EDITOR_FOLDER\n");
        return 2;
    }
    // Text needs the font database, which needs an application; no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString imageEditorFolder = QString::fromLocal8Bit(argv[2]);
    for (const QString& made : {folder, imageEditorFolder}) {
        if (!QDir().mkpath(made)) {
            std::fprintf(stderr, "editor-art-drawer: cannot make %s\n", qPrintable(made));
            return 1;
        }
    }
    Writer writer(folder, QStringLiteral("editor"));
    Writer imageEditor(imageEditorFolder, QStringLiteral("imageeditor"));
    bool ok = WriteToolIcons(writer, kToolIcons) &&
              WriteToolIcons(imageEditor, kImageEditorTools) &&
              WriteMenuStrip(writer, 196, kMenuPictures) &&
              WriteMenuStrip(imageEditor, 198, kImageFileMenuPictures) &&
              WriteMenuStrip(imageEditor, 236, kImageEditMenuPictures);

    const QColor green(0, 255, 0);
    struct Band {
        int id;
        QSize size;
        double grid;
        Drawing draw;
    };
    const Band band[] = {
        {105, {31, 23}, 31, AboutBitmap},    {106, {20, 14}, 20, ExitBitmap},
        {107, {20, 14}, 20, MaximizeBitmap}, {108, {20, 14}, 20, MinimizeBitmap},
        {113, {20, 14}, 20, RestoreBitmap},
    };
    for (const Band& bitmap : band) {
        ok = ok && writer.WriteBoth(QStringLiteral("bitmap-%1").arg(bitmap.id), [&](int scale) {
            return Keyed(Draw(bitmap.size, scale, bitmap.grid, bitmap.draw), green);
        });
    }
    for (int layout = 0; layout < 4; ++layout) {
        for (const bool chosen : {false, true}) {
            const int id = kLayoutPictures[layout][chosen ? 1 : 0];
            ok = ok && writer.WriteBoth(QStringLiteral("bitmap-%1").arg(id), [&](int scale) {
                return Keyed(Draw({64, 64}, scale, 64,
                                  [&](QPainter& p) { LayoutPicture(p, layout, chosen); }),
                             green);
            });
        }
    }
    ok = ok && writer.WriteBoth(QStringLiteral("bitmap-100"), [&](int scale) {
        QImage logo = Draw({300, 32}, scale, 300, Logo);
        QImage opaque(logo.size(), QImage::Format_RGB32);
        opaque.fill(Qt::black);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, logo);
        return opaque;
    });
    ok = ok && writer.WriteBoth(QStringLiteral("bitmap-144"), [&](int scale) {
        const QImage drawn = Draw({50, 50}, scale, 50, PlaceholderBitmap);
        QImage opaque(drawn.size(), QImage::Format_RGB32);
        opaque.fill(Qt::white);
        QPainter painter(&opaque);
        painter.drawImage(0, 0, drawn);
        return opaque;
    });
    ok = ok && writer.WriteList() && imageEditor.WriteList();
    return ok ? 0 : 1;
}
