#include "mascot/Symbols.h"
#include "mascot/ResourceBytes.h"

#include <QHash>
#include <QMutex>
#include <QRawFont>
#include <QTransform>

#include <cmath>

static void initMascotResources() { Q_INIT_RESOURCE(mascot); }

namespace dorvali {

namespace {

struct SymbolGlyph {
    const char *name;
    char16_t codePoint; // Material icon font code point
};

// Symbol name → Material icon. Where the font has no icon of that meaning the
// closest one is used; the comment says so.
constexpr SymbolGlyph kSymbols[] = {
    // Buddy extras, hats and badges
    {"flame", u'\ue80e'},                  // whatshot (outlined flame)
    {"flame.fill", u'\uef55'},             // local_fire_department
    {"flame.circle.fill", u'\uef55'},      // closest: local_fire_department (no flame in a disc)
    {"drop.fill", u'\ue798'},              // water_drop
    {"sparkles", u'\ue65f'},               // auto_awesome
    {"bolt.fill", u'\uea0b'},              // bolt
    {"bolt.slash.fill", u'\ue3e6'},        // flash_off
    {"party.popper.fill", u'\uea65'},      // celebration
    {"heart.fill", u'\ue87d'},             // favorite
    {"heart", u'\ue87e'},                  // favorite_border
    {"star.fill", u'\ue838'},              // star
    {"star", u'\ue83a'},                   // star_border
    {"trophy.fill", u'\uea23'},            // emoji_events
    {"moon.fill", u'\uef44'},              // bedtime (a filled crescent)
    {"moon", u'\ue51c'},                   // closest: dark_mode (crescent in outline form is missing)
    {"moon.zzz.fill", u'\ue046'},          // closest: snooze (no crescent with z's)
    {"moon.stars.fill", u'\uea46'},        // nights_stay
    {"zzz", u'\ue046'},                    // closest: snooze
    {"music.note", u'\ue405'},             // music_note
    {"timer", u'\ue425'},                  // timer (stopwatch)
    {"hourglass", u'\uea5b'},              // hourglass_top
    {"snowflake", u'\ueb3b'},              // ac_unit
    {"crown", u'\uea3f'},                  // closest: military_tech (no crown)
    {"rosette", u'\ue7af'},                // workspace_premium
    {"target", u'\ue8e1'},                 // track_changes
    {"hand.tap.fill", u'\ue913'},          // touch_app
    {"hand.draw", u'\ue155'},              // gesture
    {"keyboard", u'\ue312'},               // keyboard
    {"keyboard.fill", u'\ue312'},          // keyboard
    {"keyboard.badge.ellipsis", u'\uf028'},// closest: keyboard_alt (no keyboard with a badge)
    {"hammer.fill", u'\uea59'},            // closest: hardware (a hammer and nail)
    {"hare", u'\ue799'},                   // closest: cruelty_free (a rabbit head)
    {"hare.fill", u'\ue799'},              // closest: cruelty_free
    {"figure.run", u'\ue566'},             // directions_run
    {"figure.wave", u'\uea1d'},            // emoji_people
    {"sunrise.fill", u'\ue1c6'},           // wb_twilight
    {"map.fill", u'\ue55b'},               // map
    {"brain.head.profile", u'\uea4a'},     // psychology
    {"face.smiling", u'\ue813'},           // sentiment_satisfied
    {"face.smiling.inverse", u'\uea22'},   // emoji_emotions
    {"gift.fill", u'\ue8f6'},              // card_giftcard
    {"bell.fill", u'\ue7f4'},              // notifications
    {"bubble.left.fill", u'\ue0ca'},       // chat_bubble
    {"calendar", u'\ue935'},               // calendar_today
    {"chart.bar", u'\ue26b'},              // bar_chart
    {"shuffle", u'\ue043'},                // shuffle
    // Controls
    {"gearshape", u'\ue8b8'},              // settings
    {"power", u'\ue8ac'},                  // power_settings_new
    {"plus", u'\ue145'},                   // add
    {"checkmark", u'\ue5ca'},              // check
    {"checkmark.circle.fill", u'\ue86c'},  // check_circle
    {"minus.circle.fill", u'\ue15c'},      // remove_circle
    {"chevron.left", u'\ue5cb'},           // chevron_left
    {"arrow.up", u'\ue5d8'},               // arrow_upward
    {"arrow.up.left.and.arrow.down.right", u'\uf1ce'}, // open_in_full
    {"square.and.arrow.up", u'\ue6b8'},    // ios_share
    {"slider.horizontal.3", u'\ue429'},    // tune
    {"info.circle", u'\ue88f'},            // info_outline
    {"lock.fill", u'\ue897'},              // lock
    {"headphones", u'\uf01f'},             // headphones
    {"speaker.fill", u'\ue04e'},           // volume_mute (speaker without waves)
    {"speaker.slash.fill", u'\ue04f'},     // volume_off
    {"speaker.wave.1.fill", u'\ue04d'},    // volume_down
    {"speaker.wave.2.fill", u'\ue050'},    // volume_up
    {"speaker.wave.2", u'\ue050'},         // volume_up (no outlined form)
    {"speaker.wave.3.fill", u'\ue050'},    // closest: volume_up (only two waves)
    {"mic.slash.fill", u'\ue02b'},         // mic_off
    {"wifi", u'\ue63e'},                   // wifi
    {"wifi.slash", u'\ue648'},             // wifi_off
    {"battery.75percent", u'\uebd4'},      // battery_5_bar
    {"capslock.fill", u'\ue318'},          // keyboard_capslock
    {"shift.fill", u'\ueacf'},             // closest: keyboard_double_arrow_up (no shift arrow)
    {"delete.left.fill", u'\ue14a'},       // backspace
    {"command", u'\ueae7'},                // keyboard_command_key
    {"cursorarrow", u'\ue569'},            // closest: near_me (an arrow pointer)
    {"cursorarrow.click.2", u'\ue762'},    // ads_click
    {"cursorarrow.motionlines", u'\ue323'},// closest: mouse
    {"menubar.rectangle", u'\ue069'},      // closest: web_asset (a window with a bar)
    {"rectangle.on.rectangle.slash", u'\ue99d'}, // closest: desktop_access_disabled
    {"applelogo", u'\ue31e'},              // closest: laptop (the font has no vendor logos)
    {"app", u'\ue3c6'},                    // closest: crop_square (a rounded square)
};

// Design size at which glyph outlines are read once; paths are scaled from it.
constexpr double kDesignPixels = 240.0;
// The font's em square is 24 design units with ~20 used by the icon; a
// symbol's box is this many times its point size.
constexpr double kBoxPerPoint = 1.2;

struct GlyphCache {
    QMutex mutex;
    bool loaded = false;
    QRawFont font;
    QHash<QString, char16_t> codes;
    QHash<QString, QPainterPath> unitPaths; // glyph in a 1 × 1 box
};

GlyphCache &cache()
{
    static GlyphCache c; // immutable font data, read once
    return c;
}

void loadLocked(GlyphCache &c)
{
    if (c.loaded)
        return;
    c.loaded = true;
    for (const auto &s : kSymbols)
        c.codes.insert(QString::fromLatin1(s.name), s.codePoint);
    initMascotResources();
    // Read in place from the program's image (the font is stored uncompressed).
    const QByteArray data = resourceBytes(QStringLiteral(":/dorvali/mascot/MaterialIcons-Regular.ttf"));
    if (!data.isEmpty())
        c.font = QRawFont(data, kDesignPixels);
}

QPainterPath unitPath(const QString &name)
{
    GlyphCache &c = cache();
    QMutexLocker lock(&c.mutex);
    loadLocked(c);
    if (auto it = c.unitPaths.constFind(name); it != c.unitPaths.constEnd())
        return *it;
    QPainterPath unit;
    const auto code = c.codes.constFind(name);
    if (code != c.codes.constEnd() && c.font.isValid()) {
        const QList<quint32> glyphs = c.font.glyphIndexesForString(QString(QChar(*code)));
        if (!glyphs.isEmpty() && glyphs.first() != 0) {
            // Glyph outlines have their origin on the baseline; the icon's em
            // square runs from the ascent line down to the descent line.
            const double ascent = c.font.ascent();
            const double em = ascent + c.font.descent();
            QTransform t;
            t.scale(1.0 / em, 1.0 / em);
            t.translate(0, ascent);
            unit = t.map(c.font.pathForGlyph(glyphs.first()));
        }
    }
    c.unitPaths.insert(name, unit);
    return unit;
}

} // namespace

double symbolBoxSide(double pointSize) { return pointSize * kBoxPerPoint; }

QRectF symbolBox(const QString &name, double pointSize)
{
    if (!hasSymbol(name))
        return {};
    const double side = symbolBoxSide(pointSize);
    return QRectF(0, 0, side, side);
}

QPainterPath symbolPath(const QString &name, double pointSize)
{
    const QPainterPath unit = unitPath(name);
    if (unit.isEmpty())
        return unit;
    const double side = symbolBoxSide(pointSize);
    return QTransform::fromScale(side, side).map(unit);
}

QPainterPath symbolPathCentred(const QString &name, double pointSize, const QPointF &centre)
{
    const double side = symbolBoxSide(pointSize);
    return symbolPath(name, pointSize).translated(centre - QPointF(side / 2, side / 2));
}

bool hasSymbol(const QString &name)
{
    for (const auto &s : kSymbols)
        if (name == QLatin1String(s.name))
            return true;
    return false;
}

QStringList symbolNames()
{
    QStringList names;
    for (const auto &s : kSymbols)
        names << QString::fromLatin1(s.name);
    return names;
}

} // namespace dorvali
