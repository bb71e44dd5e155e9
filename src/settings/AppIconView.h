#pragma once
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QWidget>

namespace dorvali {

class AppIconDecoder;
struct IconThemeSearch;

// An application's icon in a per-app rule row, from its desktop entry (a
// theme name or a file), else the icon theme's generic program icon, else a
// drawn one: a filled tile with a window on it, so it never reads as an
// empty checkbox. The entry is another program's: a file it names is read
// only when it is a regular file of sane size, opened without blocking (a
// FIFO would hold the program in open() for ever, a device fill memory); a
// theme name is only a name, never a path into other folders. Pictures are
// decoded at the size and density they are drawn at, when first drawn
// there, by `decoder` on its thread: the drawn tile shows until the picture
// comes. A picture of absurd size or of a format icons do not come in is
// refused like an unreadable one (see readIconPicture).
class AppIconView : public QWidget {
    Q_OBJECT
public:
    AppIconView(const QString &icon, AppIconDecoder &decoder, QWidget *parent = nullptr);

    // The picture drawn last (its device-pixel ratio set); null before the
    // first paint, while it is decoded, and when the drawn tile stands in.
    QImage picture() const { return picture_; }
    // Whether a picture is being decoded for it.
    bool decoding() const { return !pending_.isEmpty(); }

    // The picture for `icon` (a theme name or an absolute path) fitted to
    // `frame` at `dpr`, or the theme's generic program icon; null if neither.
    // Reads and decodes files: called on the decoder's thread.
    static QImage pictureFor(const QString &icon, const QSize &frame, qreal dpr, const IconThemeSearch &search);

protected:
    void paintEvent(QPaintEvent *) override;
    // A hidden view decodes nothing: the decodes not yet begun are dropped.
    void hideEvent(QHideEvent *) override;

private:
    void decode(qreal dpr);

    QString icon_;
    AppIconDecoder &decoder_;
    QImage picture_;
    QHash<qreal, QImage> decoded_; // by density, once decoded (null: none)
    QHash<qreal, QFutureWatcher<QImage> *> pending_; // by density, the decode's watcher
};

} // namespace dorvali
