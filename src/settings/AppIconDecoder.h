#pragma once
#include <QFuture>
#include <QImage>
#include <QSize>
#include <QString>
#include <QThreadPool>

namespace dorvali {

// Decodes the pictures of per-app rule icons on a thread of its own, one at
// a time (so at most one decode's memory is held at once), never on the
// thread that paints: another program's picture can take a second to
// decode. The icon theme is looked up when a picture is asked for, on the
// caller's thread (Qt's icon settings live there); the files are found,
// read and decoded on the decoder's thread.
class AppIconDecoder {
public:
    AppIconDecoder();
    // Drops the pictures not yet begun and waits for the one being decoded.
    ~AppIconDecoder();
    AppIconDecoder(const AppIconDecoder &) = delete;
    AppIconDecoder &operator=(const AppIconDecoder &) = delete;

    // The picture for `icon` as AppIconView::pictureFor gives it. Cancelling
    // the future before its turn comes skips the decode.
    QFuture<QImage> decode(const QString &icon, const QSize &frame, qreal dpr);

private:
    QThreadPool pool_;
};

} // namespace dorvali
