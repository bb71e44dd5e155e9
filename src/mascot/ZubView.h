#pragma once
#include "core/Hat.h"
#include "core/Mood.h"
#include "core/Season.h"
#include "core/ZubPalette.h"

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

class QPainter;

namespace dorvali {

// What a live widget feeds into the drawing while it animates. The defaults
// are the buddy at rest.
struct ZubAnimationState {
    double squashX = 1, squashY = 1, hop = 0; // scale about the foot; hop in points
    double topTravel = 0;                      // the top group's downward travel in points
    std::array<double, 3> popStretch{1, 1, 1};
    std::optional<double> blinkAmount;         // 0 open … 1 closed; cross-fades the eyes
    std::optional<Mood> fromMood;              // the mood being left
    double moodProgress = 1;                   // 0 = all fromMood … 1 = all mood
    std::optional<double> pillAppearance;      // 0 hidden … 1 shown; absent: from the fields
    double hatAppearance = 1;                  // a newly worn hat fades and grows in from 0.4
    std::optional<Hat> leavingHat;             // the hat taken off, fading out as the new one comes
};

// Zub drawn as a plain value: set the fields, then paint into any painter at
// any device-pixel ratio. Layout coordinates have their origin at the top
// left, y down; S = `size`, the width of the lower body.
struct ZubView {
    enum class Part { whole, skirt, top, pops, pill };

    Mood mood = Mood::happy;
    int tick = 0;
    int wpm = 0;
    double size = 120;
    double lean = 0;                 // 9° clockwise per unit about the foot
    Hat hat = Hat::none;
    Part part = Part::whole;
    std::optional<bool> blinkOverride;
    ZubPalette palette = ZubPalette::cream();
    std::optional<QPointF> look;
    bool glow = false;
    std::optional<Season> season;
    std::optional<QString> pillText;
    bool showsPill = true;
    // The typing-speed pill stays up at 0 wpm instead of waiting for the
    // first word (the first-run window's buddies stand over "0 wpm").
    bool pillAtZero = false;
    bool blinkState = false;         // the view's own blinking
    ZubAnimationState animation;

    ZubView() = default;
    ZubView(Mood mood, int tick, int wpm, double size)
        : mood(mood), tick(tick), wpm(wpm), size(size) {}

    bool blink() const { return blinkOverride.value_or(blinkState); }
    // The view blinks by itself only as a whole and without an override.
    bool runsOwnBlink() const { return !blinkOverride && part == Part::whole; }

    // Which pieces exist for the fields (before `part` hides any).
    bool showsPops() const;
    bool showsHeadband() const;
    bool showsWornHatOnBand() const;
    bool showsGlasses() const;
    bool showsEarCups() const;
    bool pillVisible() const;

    // Layout, in points. The layout box is what the buddy takes in a row or
    // column; its drawing reaches past it (hats, the sleepy z's, the flame,
    // the party popper, blurs and the pill's shadow), so every image and
    // widget that shows Zub keeps margin() free on each side of it.
    QSizeF layoutSize() const;
    double margin() const { return 0.25 * size; }
    // layoutSize() with margin() on every side.
    QSizeF drawingSize() const;
    QRectF characterRect() const;   // 1.3S × 1.25S
    QRectF bodyRect() const;        // S × 0.8S at the character's bottom centre
    QRectF topRect() const;         // the top face at rest
    QPointF foot() const;           // bottom centre of the character
    QRectF pillRect() const;        // empty when the pill row is absent

    // Draws at layout origin (0, 0) of the painter.
    void paint(QPainter &p) const;

    // The pieces of the character that a live widget keeps as images and
    // moves on each frame (the squash and lean of the whole, the travel of
    // the top group, each pop's stretch), back to front: the lower body, the
    // mood extra behind the pops, the pops, the top face with all it wears.
    enum class Piece { skirt, extra, pops, top };
    // Draws one piece at layout origin (0, 0) as paint() draws it inside the
    // character with no squash, travel or stretch; fades (mood, hat, blink)
    // are drawn as the animation holds them.
    void paintPiece(QPainter &p, Piece piece) const;
    // characterRect() with margin() on every side: all the character draws.
    QRectF characterArea() const;
    // The centre of the pops' row at rest (before the top group travels).
    QPointF popsCentre() const;
    // The box of the face (eyes, cheeks, mouth) on the top face at rest.
    QRectF faceRect() const;
    // A transparent image of drawingSize() at the device-pixel ratio, with
    // the layout box's top-left corner at (margin(), margin()).
    QImage render(double devicePixelRatio) const;

    // Whether every field an embedder sets is the same (the view's own blink
    // state and the animation are not compared).
    bool sameFields(const ZubView &other) const;

    // True when the laid-out size differs from `other`'s.
    bool sizeHintChanged(const ZubView &other) const;

private:
    void paintCharacter(QPainter &p, const QPointF &origin) const;
    void paintSkirt(QPainter &p, const QRectF &body) const;
    void paintSkirtNow(QPainter &p, const QRectF &body) const;
    void paintTopFace(QPainter &p, const QRectF &top) const;
    void paintFaceAndHats(QPainter &p, const QRectF &top) const;
    enum TopPieces { kExtra = 1, kPops = 2, kTop = 4 };
    void paintTopGroup(QPainter &p, const QRectF &top, int pieces) const;
    QPointF stackCentreFor(const QRectF &top) const;
    static QRectF faceBoxFor(const QRectF &top);
    void paintPill(QPainter &p) const;
    bool shows(Part piece) const { return part == Part::whole || part == piece; }
};

} // namespace dorvali
