#pragma once
#include <QImage>
#include <QWidget>

namespace dorvali {

// An application's icon in a per-app rule row, from its desktop entry (a
// theme name or a file), else the icon theme's generic program icon, else a
// drawn one: a filled tile with a window on it, so it never reads as an
// empty checkbox. The entry is another program's: a file it names is read
// only when it is a regular file of sane size, opened without blocking (a
// FIFO would hold the program in open() for ever, a device fill memory); a
// theme name is only a name, never a path into other folders. Pictures are
// decoded at the size and density they are drawn at, when first drawn
// there, and a picture of absurd size is refused like an unreadable one.
class AppIconView : public QWidget {
public:
    AppIconView(const QString &icon, QWidget *parent = nullptr);

    // The picture drawn last (its device-pixel ratio set); null before the
    // first paint and when the drawn tile stands in.
    QImage picture() const { return picture_; }

    // The picture for `icon` (a theme name or an absolute path) fitted to
    // `frame` at `dpr`, or the theme's generic program icon; null if neither.
    static QImage pictureFor(const QString &icon, const QSize &frame, qreal dpr);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QString icon_;
    QImage picture_;
    qreal pictureDpr_ = 0; // the density picture_ was decoded for; 0: none yet
};

} // namespace dorvali
