#pragma once
#include <QString>
#include <QStringList>

namespace dorvali {

// Where the desktop's icon themes are, as Qt knows them (QIcon's theme name,
// fallback theme and search paths).
struct IconThemeSearch {
    QStringList basePaths;     // folders that hold themes, most important first
    QString theme;             // the desktop's theme; may be empty
    QString fallbackTheme;     // searched after the theme; may be empty
    QStringList unthemedPaths; // folders of icons outside any theme ("pixmaps")

    static IconThemeSearch current();
};

// The file of the icon `name` that suits `size` at `scale` best, found as
// the freedesktop icon-theme lookup finds it: the theme, the themes it
// inherits, the fallback theme and "hicolor", each first for a folder made
// for that size and scale and else for the closest one; then the name
// without its last "-part" ("application-x-executable", "application-x",
// "application"); then the unthemed folders. Empty when nothing has it, and
// for a name that could be a path. Only the files' names are looked at: the
// caller reads the picture (see readIconPicture), so nothing is decoded at
// a size other than the one drawn.
QString findThemeIcon(const QString &name, int size, int scale,
                      const IconThemeSearch &search = IconThemeSearch::current());

} // namespace dorvali
