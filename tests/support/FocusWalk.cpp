#include "FocusWalk.h"

#include <QAbstractButton>
#include <QApplication>
#include <QSpontaneKeyEvent>
#include <QTabBar>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <cstdlib>

namespace dorvali::test {

namespace {

QImage draw(QWidget *window)
{
    // Pending layouts and repaints first (a row that scrolled into view).
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return window->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

QRect focusArea(QWidget *window, QWidget *w)
{
    QRect r = w->rect();
    if (auto *bar = qobject_cast<QTabBar *>(w))
        r = bar->tabRect(bar->currentIndex());
    return QRect(w->mapTo(window, r.topLeft()), r.size());
}

// Pixels in `area` (device pixels), and a margin round it for a ring drawn
// outside the control, whose colour moved by more than 120 (the sum over
// red, green and blue): a violet line or a white halo on the backdrop, not
// a shade.
int strongChanges(const QImage &a, const QImage &b, const QRect &area, int margin)
{
    const QRect r = area.adjusted(-margin, -margin, margin, margin).intersected(a.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = r.left(); x <= r.right(); ++x) {
            const int d = std::abs(qRed(pa[x]) - qRed(pb[x])) + std::abs(qGreen(pa[x]) - qGreen(pb[x]))
                          + std::abs(qBlue(pa[x]) - qBlue(pb[x]));
            n += d > 120;
        }
    }
    return n;
}

} // namespace

QString describe(QWidget *w)
{
    QString s = QString::fromLatin1(w->metaObject()->className());
    if (!w->accessibleName().isEmpty())
        s += QStringLiteral(" '%1'").arg(w->accessibleName());
    else if (auto *b = qobject_cast<QAbstractButton *>(w); b && !b->text().isEmpty())
        s += QStringLiteral(" '%1'").arg(b->text());
    else if (!w->objectName().isEmpty())
        s += QStringLiteral(" #%1").arg(w->objectName());
    return s;
}

QList<FocusStop> walkTab(QWidget *window, int limit)
{
    QList<FocusStop> stops;
    QWidget *first = nullptr;
    for (int i = 0; i < limit; ++i) {
        QWidget *f = QApplication::focusWidget();
        QTest::keyClick(f ? f : window, Qt::Key_Tab);
        f = QApplication::focusWidget();
        if (!f || f->window() != window || f == first)
            break;
        if (!first)
            first = f;
        FocusStop stop;
        stop.widget = f;
        stop.name = describe(f);
        stop.area = focusArea(window, f);
        stop.focused = draw(window);
        f->clearFocus();
        const QImage without = draw(window);
        // Back as it was: a time field keeps the part (hour, minute) Tab left
        // it in, which a focus by Tab would set back to the first.
        f->setFocus(Qt::PopupFocusReason);
        const qreal dpr = stop.focused.devicePixelRatio();
        const QRect device(stop.area.topLeft() * dpr, stop.area.size() * dpr);
        // Counted in the window's pixels, like the area's edge.
        stop.changed = int(strongChanges(stop.focused, without, device, int(16 * dpr)) / (dpr * dpr));
        stops.append(stop);
    }
    return stops;
}

std::string faintStops(const QList<FocusStop> &stops)
{
    QString lines;
    for (const FocusStop &s : stops)
        if (!s.shows())
            lines += QStringLiteral("%1: %2 of %3 pixels changed\n")
                         .arg(s.name)
                         .arg(s.changed)
                         .arg(s.needed());
    return lines.toStdString();
}

void turnWheel(QWidget *window, QPoint pos, int notches)
{
    for (int i = 0; i < std::abs(notches); ++i) {
        QWidget *target = window->childAt(pos);
        if (!target)
            target = window;
        QWheelEvent wheel(QPointF(target->mapFrom(window, pos)), QPointF(window->mapToGlobal(pos)),
                          QPoint(), QPoint(0, notches > 0 ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // As from the window system: a wheel nobody takes goes on to the parent.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(target, &wheel);
        QCoreApplication::processEvents();
    }
}

} // namespace dorvali::test
