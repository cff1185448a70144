#include "imageeditor/image_editor_art.h"

#include <QGuiApplication>
#include <QString>

// The pictures live in the image editor's library, which needs its resources registered by name.
static void InitImageEditorResources() {
    Q_INIT_RESOURCE(imageeditor);
}

namespace pagemoor {
namespace {

void Register() {
    static const bool registered = (InitImageEditorResources(), true);
    (void)registered;
}

}  // namespace

QPixmap LoadImageEditorIcon(int id) {
    Register();
    return QPixmap(QStringLiteral(":/imageeditor/icon-%1.png").arg(id));
}

QImage LoadImageEditorBitmap(int id) {
    Register();
    const bool twice = qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0;
    QImage image(QStringLiteral(":/imageeditor/bitmap-%1%2.png").arg(id).arg(twice ? "@2x" : ""));
    if (twice && !image.isNull()) {
        image.setDevicePixelRatio(2.0);
    }
    return image;
}

}  // namespace pagemoor
