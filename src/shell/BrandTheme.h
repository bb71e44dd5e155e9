#pragma once
#include <QColor>
#include <QLinearGradient>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QUrl>

class QPainter;

namespace dorvali::brand {

// The six brand colours.
QColor violet();     // #8B6CF0
QColor lavender();   // #B79CFF
QColor pink();       // #F39BBD
QColor ink();        // #2B2340
QColor inkSoft();    // #6E6585
QColor cream();      // #FBF6F2

// Colours the views share that a desktop theme would otherwise supply. The
// application always runs in its light appearance, so these are fixed.
QColor systemOrange();
QColor accent();            // the accent of selections and rings (the brand violet)
QColor primaryLabel();
QColor secondaryLabel();
QColor tertiaryLabel();
QColor separator();
QColor windowBackground();
QColor quaternaryFill();

// Opaque colour from a 0xRRGGBB integer.
QColor fromHex(quint32 rgb);

// brandGradient: violet to pink, leading edge to trailing edge of rect.
QLinearGradient brandGradient(const QRectF &rect);
// brandButtonGradient: #A084FF to violet, top to bottom of rect.
QLinearGradient buttonGradient(const QRectF &rect);
// A gentle top-to-bottom shading of one colour (lighter above, darker below).
QLinearGradient standardGradient(const QColor &color, const QRectF &rect);

// The product's web pages. Their host is a build setting
// (-DDORVALI_WEB_HOST=example.org); none is built in, and without one every
// address is empty and the places that link to the site show no link.
QString webHost();
bool hasWebSite();
// https://<host><path>; empty when host is empty.
QUrl pageUrl(const QString &host, const QString &path);
QUrl siteUrl();
QUrl privacyUrl();
QUrl contactUrl();
// "Website · Privacy · Contact" as links for a host; empty without one.
QString webLinksHtml(const QString &host);

// Rounded rectangle with smooth corners; a capsule when radius >= half the
// shorter side.
QPainterPath roundedRect(const QRectF &rect, qreal radius);
QPainterPath capsule(const QRectF &rect);

// Strokes path's inner border: the stroke lies wholly inside the outline.
void strokeInside(QPainter &p, const QPainterPath &path, const QColor &color, qreal width);

// The keyboard-focus ring: a solid violet line on a white halo, so it shows
// on the violet-to-pink backdrop and on violet controls alike. outline lies
// about a point outside the control's own shape.
void paintFocusRing(QPainter &p, const QPainterPath &outline);
// Where that outline lies in a control's bounds: a point inside the edge;
// on a selected control, whose accent border runs along that edge, inside
// the border instead, so that the ring does not vanish into it.
QRectF focusRingBounds(const QRectF &bounds, bool selected);
// The ring as a rounded rectangle of `radius` that lies there.
void paintFocusRingInside(QPainter &p, const QRectF &bounds, qreal radius, bool selected = false);

// Paints a soft drop shadow of path (blur radius in points, offset in points,
// positive y downward) at the painter's current transform.
void paintShadow(QPainter &p, const QPainterPath &path, const QColor &color, qreal blur,
                 QPointF offset);

} // namespace dorvali::brand
