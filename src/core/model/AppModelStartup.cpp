#include "core/model/AppModel.h"
#include "core/sound/Noise.h"
#include "core/sound/SoundEngine.h"
#include "platform/AppearanceSource.h"
#include "platform/Clock.h"
#include "platform/FrontAppSource.h"
#include "platform/KeyEventSource.h"
#include "platform/PowerSource.h"
#include "platform/SleepSource.h"
#include "platform/PointerSource.h"
#include <QPointer>
#include <QTimer>

namespace dorvali {

void AppModel::startUp()
{
    // Collaborators. The key monitor and the system events exist only when
    // their sources were given (tests may leave them out).
    if (services_.keys && services_.permission)
        monitor_ = std::make_unique<KeyMonitor>(*services_.keys, *services_.permission,
                                                *services_.log);
    if (services_.power && services_.sleep)
        system_ = std::make_unique<SystemEvents>(*services_.power, *services_.sleep);
    setHasPermission(monitor_ ? monitor_->hasPermission() : false);

    registerDefaults();
    load();
    collectSeasonalOutfit();

    // Render the banks in use now, off the main thread, so the first key
    // press finds them ready and nothing waits for them meanwhile; and open
    // the output, paused, so that the first key only lets it play.
    prepareSoundBanks();
    if (sound_)
        sound_->prepareOutput();
    applyQuiet();

    // Every closure handed out holds the model weakly: a source that
    // outlives the model calls into nothing.
    const QPointer<AppModel> self(this);
    if (monitor_) {
        monitor_->onKey = [self](const KeyStroke &s) {
            if (self)
                self->handleKey(s);
        };
        monitor_->onModifier = [self](const KeyStroke &s) {
            if (self)
                self->handleModifier(s);
        };
        monitor_->onCapsLock = [self](bool on) {
            if (self)
                self->handleCapsLock(on);
        };
    }
    updateMonitor();

    if (system_) {
        system_->onEvent = [self](SystemEvents::Event e) {
            if (self)
                self->handleSystemEvent(e);
        };
        system_->start();
    }

    if (services_.pointer) {
        services_.pointer->onMoved = [self] {
            if (self)
                self->handleMouseMove();
        };
        pointerWatched_ = services_.pointer->start();
    }

    if (services_.frontApps) {
        services_.frontApps->onActivated = [self](const std::optional<dorvali::FrontApp> &app) {
            if (self)
                self->frontAppChanged(app);
        };
        services_.frontApps->startWatching();
        // Read once; the quiet rules above ran without it, so a mute rule for
        // this application takes effect at the first heartbeat.
        const std::optional<dorvali::FrontApp> app = services_.frontApps->frontmost();
        if (app && !app->bundleId.isEmpty())
            setFrontApp(FrontApp{app->bundleId, app->name.isEmpty() ? app->bundleId : app->name});
    }

    if (services_.appearance) {
        services_.appearance->onChange = [self] {
            if (self)
                self->refreshSystemDark();
        };
        services_.appearance->startWatching();
    }

    // Hiding the buddy while the pointer is near it ends the pointer's
    // nearness at once (the buddy is gone, so nothing can be near it).
    observe(this, {Field::showZub}, [this](Field) {
        if (!showZub_ && (cursorNear_ || cursorLook_)) {
            cursorNear_ = false;
            cursorLook_.reset();
            moods_.cursorNear = false;
            refreshMood();
        }
    });

    // The platform sources may outlive the model. The key monitor and the
    // system events take back their own closures when they go; the model's
    // closures hold it weakly.

    heartbeat_ = new QTimer(this);
    heartbeat_->setInterval(1000);
    heartbeat_->setTimerType(Qt::CoarseTimer); // a few hundred ms of slack are fine
    connect(heartbeat_, &QTimer::timeout, this, &AppModel::heartbeatTick);
    heartbeat_->start();

    services_.clock->callAfter(2.0, this, [this] { checkAchievements(false, true); });
}

void AppModel::updateMonitor()
{
    if (!monitor_)
        return;
    if (enabled_ && hasPermission_)
        monitor_->start();
    else
        monitor_->stop();
}

void AppModel::prepareSoundBanks()
{
    if (!sound_)
        return;
    // In the order a key is likely to need them; the worker renders each
    // once, and a key meanwhile plays the fallback keyboard.
    const Keyboard &fallback = Keyboard::named(QStringLiteral("clicky"));
    sound_->setFallback(fallback.recipe);
    sound_->prepareBank(currentKeyboard().recipe);
    sound_->prepareBank(keyboard(keyboardID_).recipe);
    sound_->prepareBank(Noise::named(noiseID_).recipe);
    sound_->prepareBank(fallback.recipe);
    sound_->prepareBank(Noise::named(QStringLiteral("sparkle")).recipe); // celebrations
    for (const AppRule &rule : std::as_const(appRules_)) {
        if (rule.kind == AppRule::Kind::keyboard)
            sound_->prepareBank(keyboard(rule.keyboardID).recipe);
    }
}

} // namespace dorvali
