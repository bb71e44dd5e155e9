#include "shell/AccessibleTree.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>
#include <algorithm>

namespace dorvali {

namespace {

constexpr const char *kHidden = "dorvaliAccessibleHidden";
constexpr const char *kElementRole = "dorvaliAccessibleElementRole";

bool hidden(const QWidget *w) { return w->property(kHidden).toBool(); }

// Qt's interface for a plain widget, less the children that are hidden, and
// with no children at all for a widget that reads as one element.
class ShapedAccessibleWidget : public QAccessibleWidget {
public:
    ShapedAccessibleWidget(QWidget *w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    int childCount() const override { return int(shown().size()); }
    QAccessibleInterface *child(int index) const override
    {
        const QList<QWidget *> list = shown();
        return index >= 0 && index < list.size() ? QAccessible::queryAccessibleInterface(list[index])
                                                 : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        if (!child)
            return -1;
        return int(shown().indexOf(qobject_cast<QWidget *>(child->object())));
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        for (QWidget *w : shown()) {
            QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
            if (iface && iface->isValid() && iface->rect().contains(x, y))
                return iface;
        }
        return nullptr;
    }

private:
    QList<QWidget *> shown() const
    {
        QList<QWidget *> out;
        if (widget()->property(kElementRole).isValid())
            return out;
        for (QObject *o : widget()->children()) {
            auto *w = qobject_cast<QWidget *>(o);
            if (w && !w->isWindow() && !hidden(w))
                out.append(w);
        }
        return out;
    }
};

// Our own widgets made straight from QWidget (not from a Qt control that has
// its own interface) that read as one element or hold a hidden child get the
// shaped interface; which children it lists is decided each time it is
// asked, so children added later are judged too.
QAccessibleInterface *shapedFactory(const QString &className, QObject *object)
{
    auto *w = qobject_cast<QWidget *>(object);
    if (!w || w->isWindow() || className != QLatin1String(object->metaObject()->className()))
        return nullptr;
    const QMetaObject *base = object->metaObject();
    while (base && QByteArray(base->className()).startsWith("dorvali::"))
        base = base->superClass();
    if (!base || qstrcmp(base->className(), "QWidget") != 0)
        return nullptr;
    const QVariant role = w->property(kElementRole);
    const QObjectList &children = w->children();
    const bool hidesAChild = std::any_of(children.cbegin(), children.cend(), [](QObject *o) {
        auto *c = qobject_cast<QWidget *>(o);
        return c && hidden(c);
    });
    if (!role.isValid() && !hidesAChild)
        return nullptr;
    return new ShapedAccessibleWidget(
        w, role.isValid() ? QAccessible::Role(role.toInt()) : QAccessible::Client);
}

void installOnce()
{
    static const bool installed = [] {
        QAccessible::installFactory(shapedFactory);
        return true;
    }();
    (void)installed;
}

} // namespace

void hideFromAccessibility(QWidget *widget)
{
    installOnce();
    widget->setProperty(kHidden, true);
    widget->setAccessibleName(QString());
}

void makeAccessibleElement(QWidget *widget, QAccessible::Role role, const QString &name)
{
    installOnce();
    widget->setProperty(kElementRole, int(role));
    widget->setAccessibleName(name);
}

} // namespace dorvali
