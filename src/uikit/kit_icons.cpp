#include "uikit/kit_icons.h"

#include <QString>

// The pictures live in the kit's library, which needs its resources registered by name.
static void InitKitResources() {
    Q_INIT_RESOURCE(uikit);
}

namespace pagemoor {

QPixmap LoadKitIcon(int id) {
    static const bool registered = (InitKitResources(), true);
    (void)registered;
    const char* name = nullptr;
    switch (id) {
    case kProgramIcon:
        name = "pagemoor";
        break;
    case kCancelHotIcon:
        name = "cancel-hot";
        break;
    case kCancelIcon:
        name = "cancel";
        break;
    case kOkHotIcon:
        name = "ok-hot";
        break;
    case kOkIcon:
        name = "ok";
        break;
    default:
        return {};
    }
    return QPixmap(QStringLiteral(":/uikit/%1.png").arg(QLatin1String(name)));
}

}  // namespace pagemoor
