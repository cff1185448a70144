// uikit-art-drawer: draws the pictures of the dialog kit as PNG files with alpha into the folder
// given, and writes the resource list uikit.qrc beside them:
//
//     uikit-art-drawer resources/uikit
//
// - the OK icons (a check mark) and the Cancel icons (a cross), 16 x 16, each once for the
//   button at rest, muted, and once for the button hovered or pressed, bright;
// - the program icon, an album with a photograph on its cover, 32 x 32 and 256 x 256.
//
// Given a second folder, it also writes the program icon there in the freedesktop icon theme's
// layout (hicolor/<N>x<N>/apps/pagemoor.png), for the desktop's menus and file managers:
//
//     uikit-art-drawer resources/uikit resources/desktop/icons
//
// Every picture is drawn again at twice the size ("name@2x.png", which Qt picks on screens of
// device pixel ratio 2) rather than scaled, with straight edges on whole pixels at both sizes,
// so that both stay sharp.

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
#include <QRectF>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>

namespace {

constexpr int kButtonIcon = 16;
constexpr int kProgramIcon = 32;

// A transparent picture of `size` design pixels at `scale` device pixels each, with the painter
// set to design pixels.
QImage Draw(int size, int scale, const std::function<void(QPainter&)>& draw) {
    QImage image(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);
    draw(painter);
    return image;
}

// The shape stroked first wide in a dark outline colour and then in its own colour, so it reads
// on the shaded grey face of the buttons.
void StrokeWithOutline(QPainter& painter, const QPainterPath& path, const QColor& outline,
                       const QColor& colour, double width) {
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(outline, width + 1.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(path);
}

void CheckMark(QPainter& painter, bool hot) {
    QPainterPath path;
    path.moveTo(3.5, 8.5);
    path.lineTo(6.5, 11.5);
    path.lineTo(12.5, 4.5);
    StrokeWithOutline(painter, path, hot ? QColor(0, 70, 0) : QColor(40, 60, 40),
                      hot ? QColor(60, 230, 60) : QColor(70, 150, 70), 2.0);
}

void Cross(QPainter& painter, bool hot) {
    QPainterPath path;
    path.moveTo(4.5, 4.5);
    path.lineTo(11.5, 11.5);
    path.moveTo(11.5, 4.5);
    path.lineTo(4.5, 11.5);
    StrokeWithOutline(painter, path, hot ? QColor(90, 0, 0) : QColor(70, 40, 40),
                      hot ? QColor(255, 70, 50) : QColor(170, 80, 70), 2.0);
}

// An album seen from the front, drawn on a 32-unit grid: a blue cover with a darker spine on the
// left and, on the cover, a white-framed photograph of a hill under a sun.
void Album(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(20, 30, 70));
    painter.drawRoundedRect(QRectF(3, 2, 27, 28), 2, 2);  // outline and shadow
    QLinearGradient cover(0, 3, 0, 29);
    cover.setColorAt(0, QColor(70, 110, 210));
    cover.setColorAt(1, QColor(35, 60, 150));
    painter.setBrush(cover);
    painter.drawRect(QRectF(5, 3, 24, 26));
    painter.setBrush(QColor(25, 40, 105));
    painter.drawRect(QRectF(4, 3, 3, 26));  // spine
    painter.setBrush(QColor(245, 245, 240));
    painter.drawRect(QRectF(10, 8, 16, 14));  // photo frame
    QLinearGradient sky(0, 9, 0, 21);
    sky.setColorAt(0, QColor(120, 190, 255));
    sky.setColorAt(1, QColor(200, 230, 255));
    painter.setBrush(sky);
    painter.drawRect(QRectF(11, 9, 14, 12));
    painter.setBrush(QColor(255, 200, 40));
    painter.drawEllipse(QPointF(21.5, 12.5), 2, 2);
    QPainterPath hill;
    hill.moveTo(11, 21);
    hill.lineTo(11, 17);
    hill.cubicTo(14, 14, 18, 14, 21, 17.5);
    hill.cubicTo(22.5, 16.5, 24, 16.5, 25, 17);
    hill.lineTo(25, 21);
    hill.closeSubpath();
    painter.setBrush(QColor(60, 150, 60));
    painter.drawPath(hill);
    painter.setBrush(QColor(200, 215, 255));
    painter.drawRect(QRectF(10, 24, 16, 1));  // a caption line under the photo
}

struct Picture {
    const char* name;
    int size;
    std::function<void(QPainter&)> draw;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: uikit-art-drawer FOLDER [ICON_THEME_FOLDER]\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "uikit-art-drawer: cannot make %s\n", argv[1]);
        return 1;
    }
    const Picture pictures[] = {
        {"ok", kButtonIcon,
         [](QPainter& p) {
             CheckMark(p, false);
         }},
        {"ok-hot", kButtonIcon,
         [](QPainter& p) {
             CheckMark(p, true);
         }},
        {"cancel", kButtonIcon,
         [](QPainter& p) {
             Cross(p, false);
         }},
        {"cancel-hot", kButtonIcon,
         [](QPainter& p) {
             Cross(p, true);
         }},
        {"pagemoor", kProgramIcon, Album},
    };
    QStringList files;
    for (const Picture& picture : pictures) {
        for (const int scale : {1, 2}) {
            const QString file = QString::fromLatin1(picture.name) +
                                 (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
            if (!Draw(picture.size, scale, picture.draw).save(folder + '/' + file)) {
                std::fprintf(stderr, "uikit-art-drawer: cannot write %s\n", qPrintable(file));
                return 1;
            }
            files << file;
        }
    }
    // The window icon, for desktops that show large icons.
    const QString large = QStringLiteral("pagemoor-256.png");
    if (!Draw(kProgramIcon, 8, Album).save(folder + '/' + large)) {
        std::fprintf(stderr, "uikit-art-drawer: cannot write %s\n", qPrintable(large));
        return 1;
    }
    files << large;

    if (argc == 3) {
        // The theme's sizes, each drawn at its size from the 32-unit design.
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
            const QString theme =
                QString::fromLocal8Bit(argv[2]) + QStringLiteral("/hicolor/%1x%1/apps").arg(size);
            QImage icon(size, size, QImage::Format_ARGB32_Premultiplied);
            icon.fill(Qt::transparent);
            QPainter painter(&icon);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(size / double(kProgramIcon), size / double(kProgramIcon));
            Album(painter);
            painter.end();
            if (!QDir().mkpath(theme) || !icon.save(theme + QStringLiteral("/pagemoor.png"))) {
                std::fprintf(stderr, "uikit-art-drawer: cannot write %s/pagemoor.png\n",
                             qPrintable(theme));
                return 1;
            }
        }
    }

    const bool listed = pagemoor::art::WriteResourceList(
        folder, QStringLiteral("uikit"), QStringLiteral("uikit-art-drawer"),
        QStringLiteral("uikit_art.cpp"), {}, files);
    return listed ? 0 : 1;
}
