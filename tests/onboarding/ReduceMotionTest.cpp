#include "DBusPeer.h"
#include "InputTestSupport.h"
#include "WaitFor.h"
#include "platform/linux/PortalReduceMotionSource.h"

#include <QDBusVariant>
#include <atomic>
#include <gtest/gtest.h>

using namespace dorvali;
using dorvali::test::spin;
using dorvali::test::waitFor;

namespace {

// The portal's settings with the desktop's "enable animations" switch.
class MotionPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    std::atomic<int> animations{1}; // 1 on, 0 off, -1 a value of the wrong type

public Q_SLOTS:
    QDBusVariant ReadOne(const QString &group, const QString &key)
    {
        // A negative value fails this test and falls through to the string reply, so the caller
        // gets a successful answer of the wrong type, not a D-Bus error.
        if (group == QLatin1String("org.gnome.desktop.interface") && key == QLatin1String("enable-animations")
            && animations >= 0)
            return QDBusVariant(QVariant::fromValue(animations.load() == 1));
        return QDBusVariant(QVariant::fromValue(QStringLiteral("?")));
    }

Q_SIGNALS:
    void SettingChanged(const QString &group, const QString &key, const QDBusVariant &value);
};

QObject *registerPortal(QDBusConnection &c)
{
    auto *portal = new MotionPortal;
    c.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), portal,
                     QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    // The name is claimed after the object is registered, so a caller that finds the service also
    // finds its object.
    c.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    return portal;
}

} // namespace

TEST(ReduceMotion, FollowsTheDesktopsEnableAnimationsSetting)
{
    test::PrivateBus bus;
    if (!bus.ok())
        GTEST_SKIP() << "dbus-daemon did not start";
    QDBusConnection client = bus.connect(QStringLiteral("motion-client"));
    {
        PortalReduceMotionSource motion(client);
        EXPECT_FALSE(motion.reduceMotion()); // no portal: animations on

        test::BusPeer peer(bus.address(), registerPortal);
        auto *portal = static_cast<MotionPortal *>(peer.object());
        // 0 is sent as false and must give true; -1 is sent as "?" and must count as animations
        // on.
        for (auto [animations, reduce] : {std::pair{1, false}, {0, true}, {-1, false}}) {
            portal->animations = animations;
            EXPECT_EQ(motion.reduceMotion(), reduce) << "enable-animations " << animations;
        }

        portal->animations = 1;
        motion.startWatching();
        int changes = 0;
        motion.onChange = [&] { ++changes; };
        EXPECT_FALSE(motion.reduceMotion());
        spin(50);
        peer.post([portal] {
            // Same key in another group: matching on the key alone would count this signal too.
            emit portal->SettingChanged(QStringLiteral("org.freedesktop.appearance"),
                                        QStringLiteral("enable-animations"), QDBusVariant(QVariant(false)));
            // Changed before the signal goes out, so a read made in response to it already gets
            // false.
            portal->animations = 0;
            emit portal->SettingChanged(QStringLiteral("org.gnome.desktop.interface"),
                                        QStringLiteral("enable-animations"), QDBusVariant(QVariant(false)));
        });
        ASSERT_TRUE(waitFor([&] { return changes == 1; }));
        EXPECT_TRUE(motion.reduceMotion());
    }
    // The inner scope has ended, so the source using this connection is destroyed before the name
    // is dropped.
    QDBusConnection::disconnectFromBus(QStringLiteral("motion-client"));
}

#include "ReduceMotionTest.moc"
