#pragma once
#include "core/Mood.h"

#include <QChar>
#include <QColor>
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace dorvali {

class Clock;

// The typing demo without its drawing: a script types two short lines on a
// mock keyboard, key by key, and the buddy's lean, mood and words per minute
// and the highlighted explainer card follow it. The script repeats for as
// long as the demo is shown.
//
// Pauses wait for a deadline on the clock's monotonic time; whoever shows
// the demo calls poll() when nextDeadline() has come. Nothing runs before the
// first poll, so the first frame shows the state before the first key.
class DemoScript : public QObject {
    Q_OBJECT
public:
    struct Line {
        QString text;
        double gap; // seconds per key: down for 45 %, up for 55 %
        int wpm;
    };
    static const std::array<QString, 3> &rows();
    static const std::array<Line, 2> &script();

    // The lean toward the side of character c: −1 for the first key of its
    // row, +1 for the last; 0 for a character on no row (space, punctuation,
    // capitals, digits).
    static double leanFor(QChar c);
    // A colour is dark when 0.299 r + 0.587 g + 0.114 b < 0.5 (sRGB, 0 to 1);
    // an invalid colour is not dark.
    static bool isDark(const QColor &color);

    explicit DemoScript(const Clock &clock, QObject *parent = nullptr);

    std::optional<QChar> pressed() const { return pressed_; }
    QString typed() const { return typed_; }
    qint64 tick() const { return tick_; }
    double lean() const { return lean_; }
    Mood mood() const { return mood_; }
    qint64 wpm() const { return wpm_; }
    int phase() const { return phase_; }
    bool soundOn() const { return soundOn_; }
    void setSoundOn(bool on);

    // Begins the loop: the first pass starts at the next poll.
    void start();
    // Stops the loop (the demo is gone); nothing is reset.
    void cancel();
    bool running() const { return running_; }

    std::optional<double> nextDeadline() const;
    // Runs every step that is due now, up to the next pause.
    void poll();

    // Plays one key of the current keyboard (called only while soundOn).
    std::function<void()> playKey;

signals:
    void changed();
    // A key went down or came up (for the key's press animation).
    void keyDown(QChar c);
    void keyUp(QChar c);

private:
    enum class Stage { passStart, lineStart, keyDown, keyUp, lineEnd, lineCleared, passEnd };
    // Runs the steps from the current stage until the next pause; returns its length.
    double runUntilPause();

    const Clock &clock_;
    std::optional<QChar> pressed_;
    QString typed_;
    qint64 tick_ = 0;
    double lean_ = 0;
    Mood mood_ = Mood::happy;
    qint64 wpm_ = 0;
    int phase_ = 0;
    bool soundOn_ = true;

    bool running_ = false;
    std::optional<double> due_;
    Stage stage_ = Stage::passStart;
    int line_ = 0;
    int char_ = 0;
};

} // namespace dorvali
