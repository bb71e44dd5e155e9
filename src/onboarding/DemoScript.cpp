/*
 * Plays the typing demo as a state machine that moves forward only in poll(). Once the deadline
 * has come, runUntilPause() goes from stage to stage until one returns a pause, and that pause
 * sets the next deadline. The results stay in fields that listeners read again on changed(), while
 * keyDown and keyUp go out in the middle of a run. Polling does nothing until start() has set a
 * deadline, or after cancel() has dropped it.
 */
#include "onboarding/DemoScript.h"

#include "platform/Clock.h"

namespace dorvali {

const std::array<QString, 3> &DemoScript::rows()
{
    static const std::array<QString, 3> r{QStringLiteral("qwertyuiop"), QStringLiteral("asdfghjkl"),
                                          QStringLiteral("zxcvbnm")};
    return r;
}

const std::array<DemoScript::Line, 2> &DemoScript::script()
{
    static const std::array<Line, 2> s{Line{QStringLiteral("hello there"), 0.19, 0},
                                       Line{QStringLiteral("tap tap tap!!"), 0.075, 96}};
    return s;
}

double DemoScript::leanFor(QChar c)
{
    for (const QString &row : rows()) {
        const qsizetype p = row.indexOf(c);
        // 'e' has index 2 in a row of ten, so it leans 2 / 9 · 2 − 1 ≈ −0.56.
        if (p >= 0)
            return double(p) / double(row.size() - 1) * 2.0 - 1.0;
    }
    return 0;
}

bool DemoScript::isDark(const QColor &color)
{
    if (!color.isValid())
        return false;
    const QColor rgb = color.toRgb();
    return 0.299 * rgb.redF() + 0.587 * rgb.greenF() + 0.114 * rgb.blueF() < 0.5;
}

DemoScript::DemoScript(const Clock &clock, QObject *parent) : QObject(parent), clock_(clock) {}

void DemoScript::setSoundOn(bool on)
{
    if (soundOn_ == on)
        return;
    soundOn_ = on;
    emit changed();
}

void DemoScript::start()
{
    // A demo shown again starts over from the first line (tick keeps counting).
    if (stage_ != Stage::passStart || !typed_.isEmpty()) {
        pressed_.reset();
        typed_.clear();
        lean_ = 0;
        mood_ = Mood::happy;
        wpm_ = 0;
        phase_ = 0;
    }
    running_ = true;
    stage_ = Stage::passStart;
    // Due at once, so the next poll types the first key; line_ and char_ need no reset here
    // because passStart and lineStart set them.
    due_ = clock_.monotonic();
}

void DemoScript::cancel()
{
    running_ = false;
    due_.reset();
}

std::optional<double> DemoScript::nextDeadline() const
{
    return running_ ? due_ : std::nullopt;
}

void DemoScript::poll()
{
    if (!running_ || !due_ || *due_ > clock_.monotonic())
        return;
    // A pause ends when its deadline has come; the next one is measured from
    // now, as a sleep would be, so a late frame never replays keys.
    const double pause = runUntilPause();
    due_ = clock_.monotonic() + pause;
    emit changed();
}

double DemoScript::runUntilPause()
{
    for (;;) {
        // Looked up again on each round, since passStart and lineCleared change line_ before the
        // next stage reads it.
        const Line &line = script()[size_t(line_)];
        switch (stage_) {
        case Stage::passStart:
            line_ = 0;
            stage_ = Stage::lineStart;
            break;
        case Stage::lineStart:
            phase_ = line_ == 0 ? 0 : 2;
            mood_ = Mood::happy;
            wpm_ = line.wpm;
            char_ = 0;
            stage_ = Stage::keyDown;
            break;
        case Stage::keyDown: {
            const QChar c = line.text.at(char_);
            if (line_ == 0 && char_ == 3)
                phase_ = 1;
            else if (line_ == 1) {
                // The second line changes mood on the first key of its second word (index 4) and
                // of its third (index 8).
                if (char_ == 8)
                    mood_ = Mood::fire;
                if (char_ == 4)
                    mood_ = Mood::sweating;
            }
            pressed_ = c;
            typed_.append(c);
            ++tick_;
            lean_ = leanFor(c);
            emit keyDown(c);
            if (soundOn_ && playKey)
                playKey();
            stage_ = Stage::keyUp;
            return line.gap * 0.45;
        }
        case Stage::keyUp: {
            // Holds a value here: only keyDown leads to this stage, and start() clears pressed_
            // only while also moving the stage back.
            const QChar c = *pressed_;
            pressed_.reset();
            emit keyUp(c);
            ++char_;
            stage_ = char_ < line.text.size() ? Stage::keyDown : Stage::lineEnd;
            return line.gap * 0.55;
        }
        case Stage::lineEnd:
            lean_ = 0;
            stage_ = Stage::lineCleared;
            return 1.3;
        case Stage::lineCleared:
            wpm_ = 0;
            typed_.clear();
            // This stage has no pause, so after the first line the next line's first key goes down
            // within the same poll.
            if (line_ + 1 < int(script().size())) {
                ++line_;
                stage_ = Stage::lineStart;
            } else {
                stage_ = Stage::passEnd;
            }
            break;
        case Stage::passEnd:
            mood_ = Mood::happy;
            stage_ = Stage::passStart;
            return 0.6;
        }
    }
}

} // namespace dorvali
