#include "core/model/AppModel.h"
#include "core/sound/Noise.h"
#include "platform/Clock.h"
#include "platform/PointerSource.h"
#include "platform/PreferencesStore.h"
#include <QTimer>
#include <cmath>

namespace dorvali {

void AppModel::refreshMood() { refreshMood(services_.clock->now()); }

void AppModel::refreshMood(const QDateTime &now)
{
    const double mono = services_.clock->monotonic();
    const int hour = now.time().hour();
    const Mood next = moods_.mood(mono, hour);
    const int burst = moods_.burstWpm(mono);
    if (next != mood_) {
        setMood(next);
        if (next == Mood::focused && !focus_)
            say(QStringLiteral("zone"), QStringLiteral("In the zone 🎯"), 1800);
        else if (next == Mood::fire)
            say(QStringLiteral("fire"), QStringLiteral("On fire! 🔥"), 180);
    }
    if (burst != wpm_)
        setWpm(burst);
    const std::optional<QSizeF> gaze = mood_ == Mood::curious ? cursorLook_ : std::nullopt;
    if (gaze != look_)
        setLook(gaze);
}

void AppModel::say(const QString &key, const QString &text, double cooldown)
{
    // Cooldowns are durations: on the monotonic clock, so a wall-clock step
    // back cannot silence a remark for as long as the step.
    const double now = services_.clock->monotonic();
    const auto it = lastSaid_.constFind(key);
    if (it != lastSaid_.cend() && now - *it < cooldown)
        return;
    // The cooldown starts even when the bubble is then not shown.
    lastSaid_.insert(key, now);
    presentBubble(text, 2.8);
}

void AppModel::presentBubble(const QString &text, double duration)
{
    if (!speechBubbles_ || !showZub_)
        return;
    ++bubbleCounter_;
    const Bubble shown{bubbleCounter_, text};
    setBubble(shown);
    // Each bubble's end is measured on boot time, which keeps running while
    // the machine sleeps; the wake re-checks, since timers stand still then.
    bubbleExpiries_.append({shown, services_.clock->boottime() + duration});
    scheduleBubbleExpiry();
}

void AppModel::expireBubbles()
{
    const double now = services_.clock->boottime();
    for (qsizetype i = 0; i < bubbleExpiries_.size();) {
        if (bubbleExpiries_[i].deadline <= now) {
            // A bubble that was replaced meanwhile is left alone.
            if (bubble_ && *bubble_ == bubbleExpiries_[i].bubble)
                setBubble(std::nullopt);
            bubbleExpiries_.removeAt(i);
        } else {
            ++i;
        }
    }
    scheduleBubbleExpiry();
}

void AppModel::scheduleBubbleExpiry()
{
    if (!bubbleTimer_) {
        bubbleTimer_ = new QTimer(this);
        bubbleTimer_->setSingleShot(true);
        connect(bubbleTimer_, &QTimer::timeout, this, &AppModel::expireBubbles);
    }
    if (bubbleExpiries_.isEmpty()) {
        bubbleTimer_->stop();
        return;
    }
    double next = bubbleExpiries_.first().deadline;
    for (const BubbleExpiry &e : std::as_const(bubbleExpiries_))
        next = std::min(next, e.deadline);
    const double wait = std::max(0.0, next - services_.clock->boottime());
    bubbleTimer_->start(int(std::ceil(wait * 1000.0)));
}

void AppModel::handleSystemEvent(SystemEvents::Event event)
{
    const double mono = services_.clock->monotonic();
    switch (event) {
    case SystemEvents::Event::chargerConnected:
        moods_.setEvent(Mood::snacking, mono, 5.0);
        refreshMood();
        if (enabled_)
            playCelebration();
        break;
    case SystemEvents::Event::chargerDisconnected:
        moods_.setEvent(Mood::sweating, mono, 2.0);
        refreshMood();
        break;
    case SystemEvents::Event::willSleep:
        moods_.setEvent(Mood::bye, mono, 3.0);
        refreshMood();
        saveStats();
        defaults().flush(); // the machine may sleep as soon as this returns
        break;
    case SystemEvents::Event::didWake:
        // Waking counts as a key press, so the buddy is not found asleep.
        moods_.key(mono, false);
        moods_.setEvent(Mood::happy, mono, 1.0);
        refreshMood();
        expireBubbles();
        break;
    }
}

void AppModel::handleMouseMove()
{
    if (!services_.pointer)
        return;
    const QPointF p = services_.pointer->position();
    const double t = services_.clock->monotonic();
    if (shake_.registerMove(p.x(), t)) {
        moods_.setEvent(Mood::dizzy, t, 3.0);
        refreshMood();
    }
    updateCursorLook(p);
}

void AppModel::updateCursorLook(const QPointF &p)
{
    bool near = false;
    QSizeF gaze;
    // A hidden buddy, or one without a frame, has nothing the pointer could
    // be near: that counts as far, so a curious look cannot outlive the buddy.
    if (showZub_ && zubFrame_ && zubFrame_->width() > 0) {
        const double w = zubFrame_->width();
        const QPointF c = zubFrame_->center();
        const double dx = p.x() - c.x();
        const double dy = p.y() - c.y();
        const double dist = std::sqrt(dx * dx + dy * dy);
        near = dist < std::max(1.1 * w, 160.0) && dist > 0.12 * w;
        if (near) {
            const double gx = std::abs(dx) < 0.38 * dist ? 0 : (dx > 0 ? 1 : -1);
            const double gy = std::abs(dy) < 0.38 * dist ? 0 : (dy > 0 ? -1 : 1);
            gaze = QSizeF(gx, gy);
        }
    }
    if (near) {
        if (cursorNear_ && cursorLook_ == gaze)
            return;
        cursorNear_ = true;
        cursorLook_ = gaze;
        moods_.cursorNear = true;
        refreshMood();
    } else {
        if (!cursorNear_ && !cursorLook_)
            return;
        cursorNear_ = false;
        cursorLook_.reset();
        moods_.cursorNear = false;
        refreshMood();
    }
}

void AppModel::frontAppChanged(const std::optional<dorvali::FrontApp> &app)
{
    if (app && !app->bundleId.isEmpty())
        setFrontApp(FrontApp{app->bundleId, app->name.isEmpty() ? app->bundleId : app->name});
    else
        setFrontApp(std::nullopt);
    applyQuiet();
}

void AppModel::collectSeasonalOutfit()
{
    if (!seasonalOutfits_ || !season_)
        return;
    const Hat outfit = seasonHat(season_);
    if (ownedHats_.contains(outfit))
        return;
    QSet<Hat> owned = ownedHats_;
    owned.insert(outfit);
    setOwnedHats(owned);
    saveStats();
    QString prefix;
    switch (*season_) {
    case Season::winter: prefix = QStringLiteral("Winter"); break;
    case Season::halloween: prefix = QStringLiteral("Halloween"); break;
    case Season::valentine: prefix = QStringLiteral("Valentine’s"); break;
    }
    presentBubble(prefix + QStringLiteral(" outfit collected: ") + hatDisplayName(outfit)
                      + QStringLiteral("!"),
                  3.5);
}

} // namespace dorvali
