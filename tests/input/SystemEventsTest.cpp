#include "DBusPeer.h"
#include "InputTestSupport.h"
#include "core/SystemEvents.h"
#include "platform/fake/FakePowerSource.h"
#include "platform/fake/FakeSleepSource.h"
#include "platform/linux/LogindSleepSource.h"
#include "platform/linux/PortalAppearanceSource.h"
#include "platform/linux/SysfsPowerSource.h"
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <vector>

using namespace dorvali;
using dorvali::test::spin;
using dorvali::test::waitFor;
using Event = SystemEvents::Event;

// ---- power -----------------------------------------------------------------

namespace {

// A folder standing in for /sys/class/power_supply.
class SupplyTree {
public:
    void add(const QString &name, std::initializer_list<std::pair<const char *, const char *>> files)
    {
        QDir(dir_.path()).mkpath(name);
        for (auto [file, value] : files)
            set(name, file, value);
    }
    void set(const QString &name, const char *file, const char *value)
    {
        QFile f(QDir(dir_.path()).filePath(name + QLatin1Char('/') + QLatin1String(file)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(value);
        f.write("\n");
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

} // namespace

TEST(SysfsPowerSource, DecidesFromTheSupplies)
{
    struct Case {
        const char *what;
        std::function<void(SupplyTree &)> build;
        bool onAC;
    };
    const Case cases[] = {
        {"no information (a desktop)", [](SupplyTree &) {}, true},
        {"mains online", [](SupplyTree &t) { t.add("AC", {{"type", "Mains"}, {"online", "1"}}); }, true},
        {"laptop on battery",
         [](SupplyTree &t) {
             t.add("AC", {{"type", "Mains"}, {"online", "0"}});
             t.add("BAT0", {{"type", "Battery"}, {"scope", "System"}, {"present", "1"}});
         },
         false},
        {"laptop plugged in",
         [](SupplyTree &t) {
             t.add("ADP1", {{"type", "Mains"}, {"online", "1"}});
             t.add("BAT0", {{"type", "Battery"}});
         },
         true},
        {"battery only", [](SupplyTree &t) { t.add("BAT1", {{"type", "Battery"}}); }, false},
        {"USB-C charger",
         [](SupplyTree &t) {
             t.add("ucsi-source-psy-0", {{"type", "USB"}, {"online", "1"}});
             t.add("BAT0", {{"type", "Battery"}});
         },
         true},
        {"only a mouse's battery",
         [](SupplyTree &t) { t.add("hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}}); }, true},
        {"removed battery",
         [](SupplyTree &t) {
             t.add("AC", {{"type", "Mains"}, {"online", "0"}});
             t.add("BAT0", {{"type", "Battery"}, {"present", "0"}});
         },
         true},
    };
    for (const Case &c : cases) {
        SupplyTree tree;
        c.build(tree);
        EXPECT_EQ(SysfsPowerSource::onACFromTree(tree.path()), c.onAC) << c.what;
    }
    EXPECT_TRUE(SysfsPowerSource::onACFromTree(QStringLiteral("/nonexistent/power_supply")));
}

TEST(SystemEvents, ReportsChargerChangesOnceFromAPolledTree)
{
    SupplyTree tree;
    tree.add("AC", {{"type", "Mains"}, {"online", "1"}});
    tree.add("BAT0", {{"type", "Battery"}, {"scope", "System"}});
    SysfsPowerSource power({tree.path(), false, 1000, 20});
    FakeSleepSource sleep;
    SystemEvents events(power, sleep);
    std::vector<Event> seen;
    events.onEvent = [&](Event e) { seen.push_back(e); };
    EXPECT_FALSE(events.onAC().has_value());
    events.start();
    EXPECT_EQ(events.onAC(), std::optional<bool>(true));

    spin(100); // notices without a change report nothing
    EXPECT_TRUE(seen.empty());
    tree.set("AC", "online", "0");
    ASSERT_TRUE(waitFor([&] { return !seen.empty(); }));
    spin(100);
    EXPECT_EQ(seen, std::vector<Event>{Event::chargerDisconnected});
    tree.set("AC", "online", "1");
    ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
    spin(100);
    EXPECT_EQ(seen, (std::vector<Event>{Event::chargerDisconnected, Event::chargerConnected}));
}

TEST(SystemEvents, MachineWithoutBatteryNeverReportsACharger)
{
    FakePowerSource power;
    FakeSleepSource sleep;
    SystemEvents events(power, sleep);
    std::vector<Event> seen;
    events.onEvent = [&](Event e) { seen.push_back(e); };
    events.start();
    power.notify();
    power.notify();
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(events.isOnAC());

    power.onAC = false;
    power.notify();
    power.notify();
    EXPECT_EQ(seen, std::vector<Event>{Event::chargerDisconnected});

    sleep.sleep();
    sleep.wake();
    EXPECT_EQ(seen, (std::vector<Event>{Event::chargerDisconnected, Event::willSleep, Event::didWake}));
}

// ---- sleep and wake through logind -------------------------------------------

namespace {

class FakeLogind : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    std::atomic<int> inhibits{0};
    std::atomic<int> lockReadEnd{-1}; // the test's end of the last lock handed out
    QString lastArgs;

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                    const QString &mode)
    {
        lastArgs = QStringList{what, who, why, mode}.join(QLatin1Char('|'));
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        lockReadEnd = fds[0];
        QDBusUnixFileDescriptor lock(fds[1]); // keeps its own copy
        ::close(fds[1]);
        ++inhibits;
        return lock;
    }

Q_SIGNALS:
    void PrepareForSleep(bool start);
};

// True once every holder of the lock's write end has let it go.
bool lockReleased(int readEnd)
{
    char c;
    return ::read(readEnd, &c, 1) == 0;
}

} // namespace

TEST(LogindSleepSource, HoldsADelayLockUntilTheSleepHandlerRan)
{
    test::PrivateBus bus;
    if (!bus.ok())
        GTEST_FAIL() << "dbus-daemon did not start (`make deps` installs what tools/debian-packages.txt lists)";
    test::BusPeer peer(bus.address(), [](QDBusConnection &c) {
        auto *logind = new FakeLogind;
        c.registerObject(QStringLiteral("/org/freedesktop/login1"), logind,
                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
        c.registerService(QStringLiteral("org.freedesktop.login1"));
        return logind;
    });
    auto *logind = static_cast<FakeLogind *>(peer.object());

    QDBusConnection client = bus.connect(QStringLiteral("logind-client"));
    {
        LogindSleepSource sleepSource(client);
        FakePowerSource power;
        SystemEvents events(power, sleepSource);
        std::vector<Event> seen;
        bool heldDuringHandler = false;
        events.onEvent = [&](Event e) {
            seen.push_back(e);
            if (e == Event::willSleep)
                heldDuringHandler = sleepSource.holdsInhibitor();
        };
        events.start();
        ASSERT_TRUE(waitFor([&] { return sleepSource.holdsInhibitor(); }));
        EXPECT_EQ(logind->inhibits.load(), 1);
        EXPECT_EQ(logind->lastArgs.section(QLatin1Char('|'), 0, 0), QStringLiteral("sleep"));
        EXPECT_EQ(logind->lastArgs.section(QLatin1Char('|'), 3, 3), QStringLiteral("delay"));
        const int firstLock = logind->lockReadEnd;
        const int flags = fcntl(firstLock, F_GETFL);
        fcntl(firstLock, F_SETFL, flags | O_NONBLOCK);
        EXPECT_FALSE(lockReleased(firstLock));

        peer.post([logind] { emit logind->PrepareForSleep(true); });
        ASSERT_TRUE(waitFor([&] { return seen.size() == 1; }));
        EXPECT_EQ(seen[0], Event::willSleep);
        EXPECT_TRUE(heldDuringHandler);
        EXPECT_FALSE(sleepSource.holdsInhibitor());
        EXPECT_TRUE(waitFor([&] { return lockReleased(firstLock); }));
        ::close(firstLock);

        peer.post([logind] { emit logind->PrepareForSleep(false); });
        ASSERT_TRUE(waitFor([&] { return seen.size() == 2; }));
        EXPECT_EQ(seen[1], Event::didWake);
        EXPECT_TRUE(waitFor([&] { return sleepSource.holdsInhibitor(); }));
        EXPECT_EQ(logind->inhibits.load(), 2);
        spin(100);
        EXPECT_EQ(seen.size(), 2u);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("logind-client"));
}

TEST(LogindSleepSource, WithoutABusNothingHappens)
{
    QDBusConnection none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                         QStringLiteral("no-bus"));
    LogindSleepSource source(none);
    source.start();
    EXPECT_FALSE(source.holdsInhibitor());
    PortalAppearanceSource portal(none);
    EXPECT_FALSE(portal.isDarkMode());
    portal.startWatching();
    QDBusConnection::disconnectFromBus(QStringLiteral("no-bus"));
}

// ---- dark appearance through the desktop portal -------------------------------

namespace {

class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::atomic<int> scheme{0};

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        if (group == QLatin1String("org.freedesktop.appearance") && key == QLatin1String("color-scheme"))
            return QDBusVariant(QVariant::fromValue(uint(scheme.load())));
        return QDBusVariant(QVariant::fromValue(QString()));
    }

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

// A portal from before ReadOne: Read wraps the value in one more variant.
class OldPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public Q_SLOTS:
    QDBusVariant Read(const QString &, const QString &)
    {
        return QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1)))));
    }
};

template <typename Portal>
QObject *registerPortal(QDBusConnection &c)
{
    auto *portal = new Portal;
    c.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    c.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    return portal;
}

} // namespace

TEST(PortalAppearanceSource, DarkOnlyForAnExplicitDarkPreference)
{
    test::PrivateBus bus;
    if (!bus.ok())
        GTEST_FAIL() << "dbus-daemon did not start (`make deps` installs what tools/debian-packages.txt lists)";
    QDBusConnection client = bus.connect(QStringLiteral("portal-client"));
    {
        PortalAppearanceSource appearance(client);
        EXPECT_FALSE(appearance.isDarkMode()); // no portal yet

        test::BusPeer peer(bus.address(), registerPortal<FakePortal>);
        auto *portal = static_cast<FakePortal *>(peer.object());
        for (auto [scheme, dark] : {std::pair{0, false}, {1, true}, {2, false}, {7, false}}) {
            portal->scheme = scheme;
            EXPECT_EQ(appearance.isDarkMode(), dark) << "color-scheme " << scheme;
        }

        portal->scheme = 0;
        appearance.startWatching();
        int changes = 0;
        appearance.onChange = [&] { ++changes; };
        EXPECT_FALSE(appearance.isDarkMode());
        spin(50);
        peer.post([portal] {
            emit portal->SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                                        QStringLiteral("color-scheme"), QDBusVariant(QVariant::fromValue(uint(1))));
            portal->scheme = 1;
            emit portal->SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                        QStringLiteral("color-scheme"), QDBusVariant(QVariant::fromValue(uint(1))));
        });
        ASSERT_TRUE(waitFor([&] { return changes == 1; }));
        EXPECT_TRUE(appearance.isDarkMode());
        spin(50);
        EXPECT_EQ(changes, 1);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("portal-client"));
}

TEST(PortalAppearanceSource, OlderPortalsAnswerThroughRead)
{
    test::PrivateBus bus;
    if (!bus.ok())
        GTEST_FAIL() << "dbus-daemon did not start (`make deps` installs what tools/debian-packages.txt lists)";
    test::BusPeer peer(bus.address(), registerPortal<OldPortal>);
    QDBusConnection client = bus.connect(QStringLiteral("old-portal-client"));
    {
        PortalAppearanceSource appearance(client);
        EXPECT_TRUE(appearance.isDarkMode());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("old-portal-client"));
}

#include "SystemEventsTest.moc"
