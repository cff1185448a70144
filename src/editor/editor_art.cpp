#include "editor/editor_art.h"

#include <QGuiApplication>
#include <QString>

namespace pagemoor::editor {

QPixmap LoadEditorIcon(int id) {
    return QPixmap(QStringLiteral(":/editor/icon-%1.png").arg(id));
}

QImage LoadEditorBitmap(int id) {
    const bool twice = qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0;
    QImage image(QStringLiteral(":/editor/bitmap-%1%2.png").arg(id).arg(twice ? "@2x" : ""));
    if (twice && !image.isNull()) {
        image.setDevicePixelRatio(2.0);
    }
    return image;
}

}  // namespace pagemoor::editor
