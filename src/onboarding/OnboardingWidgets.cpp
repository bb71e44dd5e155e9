/*
 * Supplies the small widgets and text helpers the onboarding pages are built from. Cards and the
 * figure share one idea: a slot or box marks a place in the layout, while the CardPage above it
 * paints the card or hosts the figure, so the widgets between do not clip it. CardSlot keeps the
 * highlight state and invalidates the page, whose paintEvent reads highlightAmount() back. ZubBox
 * follows its own moves and those of the widgets up to the page, and place() then realigns the
 * figure.
 */
#include "onboarding/OnboardingWidgets.h"

#include "mascot/ZubWidget.h"
#include "mascot/anim/Spring.h"
#include "platform/Clock.h"
#include "shell/AccessibleTree.h"
#include "shell/GlassCard.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include <QHBoxLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <optional>

namespace dorvali {

QString boldMarkup(const QString &text)
{
    // Escaping comes first, so the bold tags put in below are the only live markup. The match is
    // lazy, so two starred words in one line become two bold runs.
    QString html = text.toHtmlEscaped();
    static const QRegularExpression bold(QStringLiteral("\\*\\*(.+?)\\*\\*"));
    html.replace(bold, QStringLiteral("<b>\\1</b>"));
    return html;
}

QLabel *markupLabel(const QString &text, const QFont &font, const QColor &color, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::RichText);
    label->setText(boldMarkup(text));
    label->setFont(font);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::NoTextInteraction);
    setTextColor(label, color);
    return label;
}

namespace {
const Spring kHighlightSpring(0.35, 1);
}

CardSlot::CardSlot(qreal radius, QWidget *parent) : QWidget(parent), radius_(radius) {}

double CardSlot::highlightAmount() const
{
    const double to = highlighted_ ? 1 : 0;
    if (!clock_)
        return to;
    // A slot highlighted before it got a clock still has the far-past start time, so the spring
    // counts as settled.
    const double t = clock_->monotonic() - changed_;
    const double k = std::clamp(kHighlightSpring.progress(std::max(0.0, t)), 0.0, 1.0);
    return from_ + (to - from_) * k;
}

void CardSlot::setHighlighted(bool on)
{
    if (highlighted_ == on)
        return;
    if (clock_) {
        // The value on screen becomes the new start, so a reversal does not jump: turned off at
        // 0.6, the card springs from 0.6 to 0. It must be read before changed_ and highlighted_
        // are set; with highlighted_ already flipped, a card at rest at 0 would read as 1 and skip
        // the animation.
        from_ = highlightAmount();
        changed_ = clock_->monotonic();
        if (!frame_) {
            frame_ = std::make_unique<FrameTimer>(*clock_, [this] {
                static const double settle = kHighlightSpring.settlingTime();
                if (clock_->monotonic() - changed_ >= settle)
                    frame_->stop();
                updateCard();
            });
        }
        frame_->start();
    }
    highlighted_ = on;
    updateCard();
}

void CardSlot::updateCard()
{
    // The card and its shadow are painted by the page, beyond this rectangle.
    QWidget *page = parentWidget();
    while (page && !qobject_cast<CardPage *>(page))
        page = page->parentWidget();
    // The margins match those CardPage::paintEvent tests with; change both together, or shadow
    // edges go stale. A slot of 100 by 50 at (40, 60) marks 148 by 106 from (16, 36).
    if (page)
        page->update(QRect(mapTo(page, QPoint(0, 0)), size()).adjusted(-24, -24, 24, 32));
    update();
}

void CardPage::paintEvent(QPaintEvent *event)
{
    // A repaint that meets no card (Zub's frames on the welcome step) begins
    // no painter at all.
    std::optional<QPainter> painter;
    const QRegion dirty = event->region();
    for (CardSlot *slot : findChildren<CardSlot *>()) {
        if (!slot->isVisibleTo(this))
            continue;
        const QRectF r(QPointF(slot->mapTo(this, QPoint(0, 0))), QSizeF(slot->size()));
        // The card with the room its shadow takes.
        if (!dirty.intersects(r.adjusted(-24, -24, 24, 32).toAlignedRect()))
            continue;
        if (!painter)
            painter.emplace(this);
        QPainter &p = *painter;
        // Between plain and highlighted, the two cards blend.
        const double a = slot->highlightAmount();
        // At rest one card is painted; at 0.25 the plain one has opacity 0.75 and the highlighted
        // one goes over it at 0.25.
        if (a < 1) {
            p.setOpacity(1 - a);
            GlassCard::paint(p, r, slot->radius(), false);
        }
        if (a > 0) {
            p.setOpacity(a);
            GlassCard::paint(p, r, slot->radius(), true);
        }
        p.setOpacity(1);
    }
}

ZubBox::ZubBox(const Clock &clock, Random &random, int height, QWidget *parent)
    : QWidget(parent), zub_(new ZubWidget(clock, random, this))
{
    setFixedHeight(height);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    zub_->setAttribute(Qt::WA_TransparentForMouseEvents);
    hideFromAccessibility(this);
    hideFromAccessibility(zub_);
    rehost();
}

// The figure lives on the page that holds the frame, not in the frame, so
// that its pill may stand below the frame as the design draws it, clipped
// by nothing between.
void ZubBox::rehost()
{
    for (const QPointer<QWidget> &w : std::as_const(watched_))
        if (w)
            w->removeEventFilter(this);
    watched_.clear();
    // The host is the nearest CardPage above; without one it is the direct parent, and without a
    // parent the box itself.
    QWidget *host = parentWidget();
    while (host && !qobject_cast<CardPage *>(host) && host->parentWidget())
        host = host->parentWidget();
    if (!host || !qobject_cast<CardPage *>(host))
        host = parentWidget() ? parentWidget() : this;
    // A widget moving between box and host shifts the box within the host without sending the box
    // an event, so these are watched. The host is not, as its children move along with it.
    for (QWidget *w = parentWidget(); w && w != host; w = w->parentWidget()) {
        w->installEventFilter(this);
        watched_.append(w);
    }
    // Changing the parent hides a widget in Qt; place() below shows it again if the box is
    // visible.
    if (zub_->parentWidget() != host)
        zub_->setParent(host);
    place();
}

bool ZubBox::eventFilter(QObject *o, QEvent *e)
{
    switch (e->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        place();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(o, e);
}

bool ZubBox::event(QEvent *e)
{
    switch (e->type()) {
    case QEvent::ParentChange:
        rehost();
        break;
    case QEvent::Move:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
        place();
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void ZubBox::setView(const ZubView &view)
{
    zub_->setView(view);
    place();
}

void ZubBox::setVisible(bool visible)
{
    QWidget::setVisible(visible);
    // Under another host the figure is no child of the box and would not hide with it; place()
    // carries the state over.
    place();
}

void ZubBox::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    place();
}

// The figure at its whole drawing size, centred on the frame: a drawing
// taller than the frame (the pill under the figure) reaches past it.
void ZubBox::place()
{
    QWidget *host = zub_->parentWidget();
    if (!host)
        return;
    const QSize s = zub_->sizeHint();
    const QPoint origin = host == this ? QPoint() : mapTo(host, QPoint());
    // A frame of 200 by 100 at (50, 20) with a figure of 120 by 140 puts it at (90, 0), 20 pixels
    // past the frame at top and bottom.
    zub_->setGeometry(origin.x() + (width() - s.width()) / 2, origin.y() + (height() - s.height()) / 2,
                      s.width(), s.height());
    zub_->setVisible(host == this || isVisibleTo(host));
}

ZubView onboardingZub(Mood mood, qint64 tick, qint64 wpm, double size, double lean, Hat hat)
{
    ZubView v(mood, int(tick), int(wpm), size);
    v.lean = lean;
    v.hat = hat;
    v.part = ZubView::Part::whole;
    v.blinkOverride.reset();
    v.palette = ZubPalette::cream();
    v.look.reset();
    v.glow = false;
    v.season.reset();
    v.pillText.reset();
    v.showsPill = true;
    v.pillAtZero = true;
    return v;
}

GradientText::GradientText(const QString &text, const QFont &font,
                           std::function<QBrush(const QRectF &)> fill, QWidget *parent)
    : QWidget(parent), text_(text), fill_(std::move(fill))
{
    setFont(font);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize GradientText::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(text_) + 4, fm.height() + 2};
}

void GradientText::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetricsF fm(font());
    const qreal w = fm.horizontalAdvance(text_);
    const QPointF origin((width() - w) / 2, (height() - fm.height()) / 2 + fm.ascent());
    QPainterPath path;
    path.addText(origin, font(), text_);
    // The brush gets the text's rectangle, not the widget's: 100 pixels of text in a 200 pixel
    // widget give a box from x 50 to 150.
    const QRectF box(origin.x(), origin.y() - fm.ascent(), w, fm.height());
    p.fillPath(path, fill_(box));
}

SymbolText::SymbolText(const QString &symbol, const QColor &symbolColor, const QString &text,
                       const QFont &font, const QColor &textColor, int spacing, QWidget *parent)
    : QWidget(parent)
{
    auto *row = hstack(this, spacing);
    // The font must be sized in pixels: pixelSize() is -1 for one sized in points.
    auto *icon = new SymbolIcon(symbol, font.pixelSize(), symbolColor, this);
    row->addWidget(icon, 0, Qt::AlignVCenter);
    label_ = plainLabel(text, font, textColor, this);
    row->addWidget(label_, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

} // namespace dorvali
