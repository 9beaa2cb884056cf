#include "shell/picturecache.h"

#include <QHash>

// The resources are compiled into a static library: registered here before the first picture is loaded.
static void registerResources() { Q_INIT_RESOURCE(resources); }

namespace shellpictures {

QPixmap byName(const QString& name) {
    static const bool registered = (registerResources(), true);
    Q_UNUSED(registered);
    // Kept until the process ends; never destroyed, since a picture must not be freed after the application.
    static auto* cache = new QHash<QString, QPixmap>;
    auto it = cache->find(name);
    if (it == cache->end())
        it = cache->insert(name, QPixmap(QStringLiteral(":/images/") + name + QStringLiteral(".png")));
    return *it;
}

QPixmap projector() { return byName(QStringLiteral("ZorviProjector")); }

}  // namespace shellpictures
