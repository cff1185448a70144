#include "editor/editor_art.h"

#include <QGuiApplication>
#include <QString>

// The pictures live in the editor's library, which needs its resources registered by name.
static void InitEditorResources() {
    Q_INIT_RESOURCE(editor);
}

namespace pagemoor::editor {
namespace {

void Register() {
    static const bool registered = (InitEditorResources(), true);
    (void)registered;
}

}  // namespace

QPixmap LoadEditorIcon(int id) {
    Register();
    return QPixmap(QStringLiteral(":/editor/icon-%1.png").arg(id));
}

QImage LoadEditorBitmap(int id) {
    Register();
    const bool twice = qGuiApp != nullptr && qGuiApp->devicePixelRatio() > 1.0;
    QImage image(QStringLiteral(":/editor/bitmap-%1%2.png").arg(id).arg(twice ? "@2x" : ""));
    if (twice && !image.isNull()) {
        image.setDevicePixelRatio(2.0);
    }
    return image;
}

}  // namespace pagemoor::editor
