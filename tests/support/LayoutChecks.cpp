/*
 * Walks a laid-out widget tree depth first and writes down, as text, where a widget breaks its
 * bounds or a label lacks room. layoutFaults starts with the root's children, so the root itself
 * is not measured, and check appends to one list that it hands down through its recursion.
 * Geometry is read as it stands: the layouts must have been activated before the call, or stale
 * sizes are judged.
 */
#include "LayoutChecks.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace dorvali::test {

namespace {

QString nameOf(const QWidget *w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(w->objectName());
    if (auto *label = qobject_cast<const QLabel *>(w))
        name += QStringLiteral(" '%1'").arg(label->text().left(40));
    return name;
}

QString rectText(const QRect &r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

bool inScrollView(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    // The content sits in the viewport and the viewport in the scroll area, hence the grandparent.
    // Comparing with viewport() keeps out widgets inside the area's other children.
    return parent && qobject_cast<const QAbstractScrollArea *>(parent->parentWidget())
           && static_cast<const QAbstractScrollArea *>(parent->parentWidget())->viewport() == parent;
}

void check(const QWidget *w, const QStringList &elides, const QStringList &overhangs,
           QStringList &faults)
{
    const QWidget *parent = w->parentWidget();
    // Geometry is in the parent's coordinates, so it compares with rect() directly: a child at x
    // 90, 20 wide, leaves a parent 100 wide. The class name must match exactly; a subclass is not
    // excused.
    if (parent && !inScrollView(w) && !parent->rect().contains(w->geometry())
        && !overhangs.contains(QString::fromLatin1(w->metaObject()->className())))
        faults << QStringLiteral("%1 %2 leaves its parent %3 %4")
                      .arg(nameOf(w), rectText(w->geometry()), nameOf(parent), rectText(parent->rect()));
    // indexOf does not search nested layouts, so a widget placed by a sublayout skips this test.
    if (parent && parent->layout() && parent->layout()->indexOf(const_cast<QWidget *>(w)) >= 0) {
        const QRect content = parent->rect().marginsRemoved(parent->layout()->contentsMargins());
        if (!content.contains(w->geometry()) && !inScrollView(w))
            faults << QStringLiteral("%1 %2 lies in the padding of %3 (content %4)")
                          .arg(nameOf(w), rectText(w->geometry()), nameOf(parent), rectText(content));
    }
    if (auto *label = qobject_cast<const QLabel *>(w); label && !elides.contains(w->objectName())
        && !label->text().isEmpty() && label->pixmap().isNull()) {
        if (label->wordWrap()) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                faults << QStringLiteral("%1 needs %2 of height, has %3")
                              .arg(nameOf(w)).arg(needed).arg(label->height());
        } else {
            const QSize needed = label->sizeHint();
            if (needed.width() > label->width() || needed.height() > label->height())
                faults << QStringLiteral("%1 is cut: needs %2x%3, has %4x%5")
                              .arg(nameOf(w)).arg(needed.width()).arg(needed.height())
                              .arg(label->width()).arg(label->height());
        }
    }
    // isVisibleTo asks whether the child would show if w did, so this works on a window not yet
    // shown.
    for (QObject *o : w->children())
        if (auto *child = qobject_cast<QWidget *>(o); child && !child->isWindow() && child->isVisibleTo(w))
            check(child, elides, overhangs, faults);
}

} // namespace

QStringList layoutFaults(const QWidget *root, const QStringList &elides, const QStringList &overhangs)
{
    QStringList faults;
    for (QObject *o : root->children())
        if (auto *child = qobject_cast<QWidget *>(o); child && !child->isWindow() && child->isVisibleTo(root))
            check(child, elides, overhangs, faults);
    return faults;
}

} // namespace dorvali::test
