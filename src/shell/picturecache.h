#pragma once
// Pictures of the application's resources, loaded by name on first use and kept for the rest of the run.

#include <QPixmap>
#include <QString>

namespace shellpictures {

// The picture ":/images/<name>.png"; a null picture when the resources hold none of that name.
QPixmap byName(const QString& name);

// The projector picture "ZorviProjector".
QPixmap projector();

}  // namespace shellpictures
