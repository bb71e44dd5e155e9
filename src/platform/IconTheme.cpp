#include "platform/IconTheme.h"
#include "platform/RegularFile.h"

#include <QFileInfo>
#include <QHash>
#include <QIcon>
#include <QImageReader>
#include <climits>
#include <cstdlib>

namespace dorvali {

namespace {

// An index.theme holds a few hundred lines; a larger file is no theme's.
constexpr qint64 kMaxIndexSize = 1024 * 1024;

struct ThemeFolder {
    enum class Type { fixed, scalable, threshold };
    QString path; // relative to the theme's folders
    Type type = Type::threshold;
    int size = 0, scale = 1, minSize = 0, maxSize = 0, threshold = 2;

    bool matches(int want, int wantScale) const
    {
        if (scale != wantScale)
            return false;
        switch (type) {
        case Type::fixed: return size == want;
        case Type::scalable: return minSize <= want && want <= maxSize;
        case Type::threshold: return size - threshold <= want && want <= size + threshold;
        }
        return false;
    }
    // How far the folder's pictures are from the wanted pixel size.
    int distance(int want, int wantScale) const
    {
        const int pixels = want * wantScale;
        int low = size * scale, high = size * scale;
        if (type == Type::scalable) {
            low = minSize * scale;
            high = maxSize * scale;
        } else if (type == Type::threshold) {
            low = (size - threshold) * scale;
            high = (size + threshold) * scale;
        }
        if (type == Type::fixed)
            return std::abs(pixels - low);
        return pixels < low ? low - pixels : pixels > high ? pixels - high : 0;
    }
};

struct Theme {
    bool valid = false;
    QStringList roots; // the theme's folder under each base path that has one
    QList<ThemeFolder> folders;
    QStringList parents;
};

// A theme or folder name from an index file names a folder below a base
// path, never one elsewhere.
bool isPlainName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String("..") && name != QLatin1String(".")
        && !name.contains(QLatin1Char('/'));
}

bool isRelativeFolder(const QString &path)
{
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')))
        return false;
    for (const QString &part : path.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

Theme readTheme(const QString &name, const QStringList &bases)
{
    Theme theme;
    QString index;
    for (const QString &base : bases) {
        const QString root = base + QLatin1Char('/') + name;
        if (!QFileInfo(root).isDir())
            continue;
        theme.roots << root;
        if (index.isEmpty() && QFileInfo::exists(root + QStringLiteral("/index.theme")))
            index = root + QStringLiteral("/index.theme");
    }
    if (index.isEmpty())
        return theme;
    const std::optional<QByteArray> bytes = readRegularFile(index, kMaxIndexSize, nullptr);
    if (!bytes)
        return theme;
    QHash<QString, QHash<QString, QString>> groups;
    QString group;
    for (const QString &raw : QString::fromUtf8(*bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq > 0)
            groups[group].insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    const QHash<QString, QString> head = groups.value(QStringLiteral("Icon Theme"));
    auto list = [](const QString &value) {
        QStringList out;
        for (const QString &item : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (const QString t = item.trimmed(); !t.isEmpty())
                out << t;
        return out;
    };
    for (const QString &path : list(head.value(QStringLiteral("Directories")))
                                   + list(head.value(QStringLiteral("ScaledDirectories")))) {
        if (!isRelativeFolder(path))
            continue;
        const QHash<QString, QString> keys = groups.value(path);
        ThemeFolder folder;
        folder.path = path;
        bool ok = false;
        folder.size = keys.value(QStringLiteral("Size")).toInt(&ok);
        if (!ok || folder.size <= 0)
            continue;
        auto number = [&keys](const char *key, int otherwise) {
            bool ok = false;
            const int n = keys.value(QLatin1String(key)).toInt(&ok);
            return ok ? n : otherwise;
        };
        folder.scale = std::max(1, number("Scale", 1));
        folder.minSize = number("MinSize", folder.size);
        folder.maxSize = number("MaxSize", folder.size);
        folder.threshold = number("Threshold", 2);
        const QString type = keys.value(QStringLiteral("Type"));
        folder.type = type == QLatin1String("Fixed")      ? ThemeFolder::Type::fixed
                      : type == QLatin1String("Scalable") ? ThemeFolder::Type::scalable
                                                          : ThemeFolder::Type::threshold;
        theme.folders << folder;
    }
    for (const QString &parent : list(head.value(QStringLiteral("Inherits"))))
        if (isPlainName(parent))
            theme.parents << parent;
    theme.valid = true;
    return theme;
}

// png first, as the lookup says; svg only where a reader for it is installed.
QStringList extensions()
{
    QStringList out{QStringLiteral(".png")};
    if (QImageReader::supportedImageFormats().contains("svg"))
        out << QStringLiteral(".svg");
    out << QStringLiteral(".xpm");
    return out;
}

class Lookup {
public:
    Lookup(const IconThemeSearch &search, int size, int scale)
        : search_(search), size_(size), scale_(std::max(1, scale)), extensions_(extensions()) {}

    QString inThemes(const QString &name)
    {
        QStringList visited;
        for (const QString &theme : {search_.theme, search_.fallbackTheme, QStringLiteral("hicolor")})
            if (QString file = inTheme(name, theme, visited); !file.isEmpty())
                return file;
        return {};
    }

    QString unthemed(const QString &name) const
    {
        for (const QString &folder : search_.unthemedPaths)
            for (const QString &extension : extensions_)
                if (const QString file = folder + QLatin1Char('/') + name + extension; QFileInfo::exists(file))
                    return file;
        return {};
    }

private:
    QString inTheme(const QString &name, const QString &themeName, QStringList &visited)
    {
        if (!isPlainName(themeName) || visited.contains(themeName))
            return {};
        visited << themeName;
        auto it = themes_.find(themeName);
        if (it == themes_.end())
            it = themes_.insert(themeName, readTheme(themeName, search_.basePaths));
        const Theme theme = it.value();
        if (!theme.valid)
            return {};
        if (QString file = inFolders(name, theme); !file.isEmpty())
            return file;
        for (const QString &parent : theme.parents)
            if (QString file = inTheme(name, parent, visited); !file.isEmpty())
                return file;
        return {};
    }

    QString inFolders(const QString &name, const Theme &theme) const
    {
        QString closest;
        int nearest = INT_MAX;
        for (const ThemeFolder &folder : theme.folders) {
            const bool exact = folder.matches(size_, scale_);
            const int distance = folder.distance(size_, scale_);
            if (!exact && distance >= nearest)
                continue;
            for (const QString &root : theme.roots)
                for (const QString &extension : extensions_) {
                    const QString file = root + QLatin1Char('/') + folder.path + QLatin1Char('/') + name + extension;
                    if (!QFileInfo::exists(file))
                        continue;
                    if (exact)
                        return file;
                    if (distance < nearest) {
                        closest = file;
                        nearest = distance;
                    }
                }
        }
        return closest;
    }

    const IconThemeSearch &search_;
    const int size_, scale_;
    const QStringList extensions_;
    QHash<QString, Theme> themes_;
};

} // namespace

IconThemeSearch IconThemeSearch::current()
{
    IconThemeSearch search;
    // Qt's own resources hold no other program's icons, and are no files.
    for (const QString &path : QIcon::themeSearchPaths())
        if (!path.startsWith(QLatin1Char(':')))
            search.basePaths << path;
    search.theme = QIcon::themeName();
    search.fallbackTheme = QIcon::fallbackThemeName();
    for (const QString &path : QIcon::fallbackSearchPaths())
        if (!path.startsWith(QLatin1Char(':')))
            search.unthemedPaths << path;
    return search;
}

QString findThemeIcon(const QString &name, int size, int scale, const IconThemeSearch &search)
{
    if (!isPlainName(name))
        return {};
    Lookup lookup(search, size, scale);
    for (QString candidate = name; !candidate.isEmpty();) {
        if (QString file = lookup.inThemes(candidate); !file.isEmpty())
            return file;
        const qsizetype dash = candidate.lastIndexOf(QLatin1Char('-'));
        if (dash <= 0)
            break;
        candidate.truncate(dash);
    }
    return lookup.unthemed(name);
}

} // namespace dorvali
