/*
 * Puts the system icon folder first in Qt's search paths, keeps the other paths once each behind
 * it, then names the themes.
 */
#include "kinds/IconTheme.h"

#include <QIcon>
#include <QStringList>

namespace kinds {

void setupIconTheme() {
    QStringList paths{QStringLiteral("/usr/share/icons")};
    for (const QString& path : QIcon::themeSearchPaths())
        if (!paths.contains(path)) paths.append(path);
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QStringLiteral("breeze"));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

}  // namespace kinds
