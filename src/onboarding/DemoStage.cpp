/*
 * Builds the typing demo page and keeps its widgets in step with the script. A deadline timer
 * polls the script; its key signals start spring motions on the mock keyboard, and its change
 * signal makes refresh() copy the script's state into the buddy, the typed line, the sound icon
 * and the cards. The keyboard repaints itself from a frame timer that runs only while a key moves.
 * Showing the page starts the script and arms the timer, and hiding it stops both. The chosen
 * keyboard in the model supplies the key colours, the second card's caption and the sound played
 * for each key.
 */
#include "onboarding/DemoStage.h"

#include "core/model/AppModel.h"
#include "core/sound/Keyboard.h"
#include "mascot/anim/Spring.h"
#include "onboarding/DeadlineTimer.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/RoundedFont.h"
#include "platform/Clock.h"
#include "shell/BrandTheme.h"
#include "shell/ShellActions.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"
#include "shell/ToggleSwitch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QGridLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace dorvali {

namespace {

// In points. Ten keys and nine gaps are 345 wide, and four rows with three gaps are 135 high,
// which is what sizeHint() returns; change them together.
constexpr double kKey = 30, kGap = 5, kSpaceWidth = 150;

// How long the press (0.12 s) and release (0.2 s) springs take to settle.
double settlingTime(double response)
{
    // Computed once and kept, because the frame callback asks for every key in motion on every
    // frame. The limit of 0.15 below tells apart the two responses in use, 0.12 and 0.2.
    static const double press = Spring(0.12, 1).settlingTime();
    static const double release = Spring(0.2, 1).settlingTime();
    return response < 0.15 ? press : release;
}

// The row of text the script types, and the caret after it.
class TypedLine : public QWidget {
public:
    TypedLine(DemoScript &script, QWidget *parent) : QWidget(parent), script_(script)
    {
        setFixedHeight(24);
        setFont(roundedFont(15, QFont::Medium));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QString text = script_.typed().isEmpty() ? QStringLiteral(" ") : script_.typed();
        const QFontMetricsF fm(font());
        const qreal w = fm.horizontalAdvance(text);
        // Centres the text together with its 2-point caret, so the whole line moves left by half a
        // letter's width with each key typed.
        const qreal x = (width() - w - 2) / 2;
        p.setPen(brand::ink());
        p.drawText(QRectF(x, 0, w + 1, height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        QColor caret = brand::violet();
        // The caret follows the parity of the key count and not the time, so it changes once per
        // key and rests while the script pauses.
        caret.setAlphaF(script_.tick() % 2 == 0 ? 1.0 : 0.35);
        p.fillRect(QRectF(x + w, (height() - 20) / 2.0, 2, 20), caret);
    }

private:
    DemoScript &script_;
};

} // namespace

// A symbol on a small rounded tile: white on the brand gradient while
// highlighted, violet on a faint violet tile otherwise.
class IconTile : public QWidget {
public:
    IconTile(const QString &symbol, QWidget *parent) : QWidget(parent), symbol_(symbol)
    {
        setFixedSize(28, 28);
    }
    void setHighlighted(bool on)
    {
        highlighted_ = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        const QPainterPath tile = brand::roundedRect(r, 8);
        if (highlighted_) {
            p.fillPath(tile, brand::brandGradient(r));
        } else {
            QColor faint = brand::violet();
            faint.setAlphaF(0.12);
            p.fillPath(tile, faint);
        }
        drawSymbol(p, symbol_, r, 14, highlighted_ ? QColor(Qt::white) : brand::violet());
    }

private:
    QString symbol_;
    bool highlighted_ = false;
};

MockKeyboard::MockKeyboard(AppModel &model, const Clock &clock, QWidget *parent)
    : QWidget(parent), model_(model), clock_(clock), frame_(clock, [this] {
        // Keys at rest are dropped; the timer stops once none moves.
        const double now = clock_.monotonic();
        for (auto it = motions_.begin(); it != motions_.end();) {
            // Only a settled key whose target is up may go. A key held down stays in the table
            // after settling, because downAmount() takes a missing entry as up and the key would
            // jump.
            if (now - it->start >= settlingTime(it->response) && it->to == 0)
                it = motions_.erase(it);
            else
                ++it;
        }
        bool moving = false;
        for (auto it = motions_.cbegin(); it != motions_.cend(); ++it) {
            // Keeps a pressed key repainting for 0.05 s past its settling time. After that a held
            // key no longer counts as moving, so the timer can stop while its entry remains.
            if (now - it->start < settlingTime(it->response) + 0.05) {
                moving = true;
                update(keyFrame(it.key()).adjusted(-8, -8, 8, 8).toAlignedRect());
            }
        }
        if (!moving)
            frame_.stop();
    })
{
    setFixedSize(sizeHint());
    // The pointer passes through to the widget behind; keys move only through press() and
    // release().
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Colours are looked up at paint time and not stored, so a change of keyboard or custom sound
    // needs no more than a full repaint.
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field f) {
        if (f == AppModel::Field::keyboardID || f == AppModel::Field::customSound)
            update();
    });
}

// Repeats the layout arithmetic of paintEvent(). The two must agree, or the areas marked for
// repaint miss the keys as drawn. A character without a key, such as the script's '!', gives an
// empty rectangle.
QRectF MockKeyboard::keyFrame(QChar c) const
{
    const auto &rows = DemoScript::rows();
    if (c == QLatin1Char(' '))
        return QRectF((width() - kSpaceWidth) / 2, 3 * (kKey + kGap), kSpaceWidth, kKey);
    for (int r = 0; r < int(rows.size()); ++r) {
        const QString &row = rows[size_t(r)];
        const qsizetype i = row.indexOf(c);
        if (i < 0)
            continue;
        // The indent counts as part of the width that is centred. Row 1 is 14 + 270 + 40 = 324
        // wide, so 's' (index 1) starts at 10.5 + 14 + 35 = 59.5.
        const double pad = r * 14.0;
        const double rowWidth = pad + row.size() * kKey + (row.size() - 1) * kGap;
        return QRectF((width() - rowWidth) / 2 + pad + i * (kKey + kGap), r * (kKey + kGap), kKey, kKey);
    }
    return {};
}

void MockKeyboard::animate(QChar c, double to, double response)
{
    Motion m;
    // Starts from the amount drawn now, so a key released halfway down turns back without a jump.
    // It has to be read before the insert below replaces the key's previous motion.
    m.from = downAmount(c);
    m.to = to;
    m.start = clock_.monotonic();
    m.response = response;
    motions_.insert(c, m);
    if (!frame_.isActive())
        frame_.start();
    // The 8-point margin takes in the glow drawn outside the key; paintEvent() tests keys with the
    // same margin.
    update(keyFrame(c).adjusted(-8, -8, 8, 8).toAlignedRect());
}

void MockKeyboard::press(QChar c) { animate(c, 1, 0.12); }
void MockKeyboard::release(QChar c) { animate(c, 0, 0.2); }

double MockKeyboard::downAmount(QChar c) const
{
    const auto it = motions_.constFind(c);
    if (it == motions_.constEnd())
        return 0;
    const double t = clock_.monotonic() - it->start;
    const double k = Spring(it->response, 1).progress(std::max(0.0, t));
    // Progress is held within 0 … 1, so a key never passes its target. Released from 0.6, it
    // stands at 0.6 − 0.6 · 0.5 = 0.3 when the spring is half way.
    return it->from + (it->to - it->from) * std::clamp(k, 0.0, 1.0);
}

void MockKeyboard::paintKey(QPainter &p, const QRectF &frame, const Keyboard &keyboard,
                            const QString &label, double a)
{
    const QColor top = brand::fromHex(keyboard.topHex);
    const QColor side = brand::fromHex(keyboard.sideHex);
    const QPainterPath base = brand::roundedRect(frame, 7);
    // The shadow: a violet glow while down, a faint drop while up. Their
    // colours stay fixed (blurred shadows are cached by colour); the painter's
    // opacity fades them.
    if (a > 0.01) {
        QColor glow = brand::violet();
        glow.setAlphaF(0.5);
        p.setOpacity(a);
        brand::paintShadow(p, base, glow, 6, QPointF(0, 0));
        p.setOpacity(1);
    }
    // Between 0.01 and 0.99 both shadows are painted and cross-fade; outside that range the
    // invisible one is skipped. The opacity must return to 1, or the key itself would be painted
    // faint.
    if (a < 0.99) {
        p.setOpacity(1 - a);
        brand::paintShadow(p, base, QColor(0, 0, 0, 26), 1, QPointF(0, 1));
        p.setOpacity(1);
    }
    p.fillPath(base, brand::standardGradient(side, frame));
    // The base stays still while the top sinks into it. With a key 30 high, the top spans 1 to 24
    // when up and 3.5 to 28.5 when down, so the visible side below it shrinks from 6 to 1.5.
    const QRectF topFrame(frame.left() + 2.5, frame.top() + 1 + 2.5 * a, frame.width() - 5, 23 + 2 * a);
    const QPainterPath topShape = brand::roundedRect(topFrame, 6);
    p.fillPath(topShape, brand::standardGradient(top, topFrame));
    // Labels of two or more characters, such as the space bar's, get the smaller type.
    QFont font = roundedFont(label.size() >= 2 ? 9 : 11, QFont::DemiBold);
    p.setFont(font);
    QColor ink = DemoScript::isDark(top) ? QColor(255, 255, 255) : brand::ink();
    ink.setAlphaF(DemoScript::isDark(top) ? 0.85 : 0.6);
    p.setPen(ink);
    p.drawText(topFrame, Qt::AlignCenter, label);
    if (a > 0.01)
        brand::strokeInside(p, topShape, brand::violet(), 2 * a);
}

void MockKeyboard::paintEvent(QPaintEvent *event)
{
    // Only the keys that changed are drawn again (with room for their glow).
    const QRegion dirty = event->region();
    auto needed = [&](const QRectF &frame) { return dirty.intersects(frame.adjusted(-8, -8, 8, 8).toAlignedRect()); };
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Keyboard keyboard = model_.keyboard(model_.keyboardID());
    const auto &rows = DemoScript::rows();
    for (int r = 0; r < int(rows.size()); ++r) {
        const QString &row = rows[size_t(r)];
        const double pad = r * 14.0;
        const double rowWidth = pad + row.size() * kKey + (row.size() - 1) * kGap;
        double x = (width() - rowWidth) / 2 + pad;
        const double y = r * (kKey + kGap);
        for (QChar c : row) {
            const QRectF frame(x, y, kKey, kKey);
            if (needed(frame))
                paintKey(p, frame, keyboard, QString(c), downAmount(c));
            // Advances for skipped keys too, since the position of each key depends on those
            // before it.
            x += kKey + kGap;
        }
    }
    const QRectF space = keyFrame(QLatin1Char(' '));
    if (needed(space))
        paintKey(p, space, keyboard, DemoStrings().spaceLabel, downAmount(QLatin1Char(' ')));
}

DemoStage::DemoStage(OnboardingContext &context, QWidget *parent)
    : CardPage(parent), model_(context.model), script_(context.clock, this)
{
    const DemoStrings s;
    auto *column = vstack(this);
    column->addWidget(plainLabel(s.title, roundedFont(30, QFont::Bold), brand::ink(), this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(4);
    column->addWidget(plainLabel(s.caption, systemFont(13), brand::inkSoft(), this), 0, Qt::AlignHCenter);
    column->addSpacing(18);

    // The stage card.
    auto *stage = new CardSlot(22, this);
    auto *inner = vstack(stage);
    inner->setContentsMargins(18, 14, 18, 14);
    // The sound row and the buddy share one place: the buddy's frame starts
    // 9 points under the row's top instead of 4 under its bottom, beside the
    // switch at the far edge. Only so does the page (title, stage and cards)
    // fit the step's 526 points with this type's taller lines, with the
    // stage card's 14-point padding kept under the space bar.
    auto *top = new QWidget(stage);
    auto *topGrid = new QGridLayout(top);
    topGrid->setContentsMargins(0, 0, 0, 0);
    auto *soundRow = new QWidget(top);
    auto *soundLayout = hstack(soundRow, 5);
    soundLayout->addStretch(1);
    soundIcon_ = new SymbolIcon(QStringLiteral("speaker.wave.2.fill"), 10, brand::inkSoft(), soundRow);
    soundLayout->addWidget(soundIcon_, 0, Qt::AlignVCenter);
    soundLayout->addWidget(plainLabel(s.sound, systemFont(10, QFont::Medium), brand::inkSoft(), soundRow), 0,
                           Qt::AlignVCenter);
    switch_ = new ToggleSwitch(s.sound, soundRow);
    switch_->setFixedSize(26, 15); // the mini switch
    // Matches the script's initial soundOn. It is set before the connection below, so the script
    // hears only later changes.
    switch_->setChecked(true);
    soundLayout->addWidget(switch_, 0, Qt::AlignVCenter);
    connect(switch_, &QAbstractButton::toggled, this, [this](bool on) { script_.setSoundOn(on); });
    auto *buddyPlace = new QWidget(top);
    auto *buddyLayout = vstack(buddyPlace);
    buddyLayout->setContentsMargins(0, 9, 0, 0);
    zub_ = new ZubBox(context.clock, context.random, 112, buddyPlace);
    buddyLayout->addWidget(zub_);
    topGrid->addWidget(buddyPlace, 0, 0);
    topGrid->addWidget(soundRow, 0, 0, Qt::AlignTop);
    soundRow->raise(); // above the buddy's place, for the pointer
    inner->addWidget(top);
    inner->addSpacing(14);
    typedLine_ = new TypedLine(script_, stage);
    inner->addWidget(typedLine_);
    inner->addSpacing(14);
    keyboard_ = new MockKeyboard(model_, context.clock, stage);
    inner->addWidget(keyboard_, 0, Qt::AlignHCenter);
    column->addWidget(stage);

    // The explainer cards.
    column->addSpacing(14);
    auto *cardRow = new QWidget(this);
    auto *cardLayout = hstack(cardRow, 10);
    for (int i = 0; i < 3; ++i) {
        const DemoStrings::Card &c = s.cards[size_t(i)];
        cards_[i] = new CardSlot(16, cardRow);
        auto *v = vstack(cards_[i], 4);
        v->setContentsMargins(12, 12, 12, 12);
        icons_[i] = new IconTile(c.symbol, cards_[i]);
        v->addWidget(icons_[i], 0, Qt::AlignLeft);
        v->addSpacing(2);
        v->addWidget(plainLabel(c.title, systemFont(12, QFont::DemiBold), brand::ink(), cards_[i]));
        captions_[i] = plainLabel(c.caption, systemFont(10), brand::inkSoft(), cards_[i]);
        captions_[i]->setWordWrap(true);
        v->addWidget(captions_[i]);
        v->addStretch(1);
        cardLayout->addWidget(cards_[i], 1);
    }
    column->addWidget(cardRow);
    column->addStretch(1);

    // The key signals arrive during a poll, before changed() ends it, so a key's motion has
    // already begun when refresh() runs.
    connect(&script_, &DemoScript::keyDown, keyboard_, &MockKeyboard::press);
    connect(&script_, &DemoScript::keyUp, keyboard_, &MockKeyboard::release);
    connect(&script_, &DemoScript::changed, this, &DemoStage::refresh);
    connect(&model_, &AppModel::changed, this, [this](AppModel::Field f) {
        if (f == AppModel::Field::keyboardID || f == AppModel::Field::customSound)
            refresh();
    });
    // Looks up the keyboard for each key, so a newly chosen one is heard from the next key on.
    script_.playKey = [this] { playPreview(model_, model_.keyboard(model_.keyboardID()).recipe); };
    // Creating the timer does not arm it; showEvent() does that once the script has a deadline.
    timer_ = new DeadlineTimer(
        context.clock, [this] { return script_.nextDeadline(); }, [this] { script_.poll(); }, this);
    // Has to come before the cards get their clock, so that the first highlight is set without
    // one.
    refresh();
    // From the first frame on, a change of card springs.
    for (CardSlot *card : cards_)
        card->setClock(&context.clock);
}

DemoStage::~DemoStage()
{
    // The script has this page as its QObject parent but is also a member: it is destroyed with
    // the members and so leaves the child list before the base class deletes the children.
    script_.cancel();
}

QString DemoStage::cardCaption(int i) const
{
    return captions_[i]->text();
}

bool DemoStage::cardHighlighted(int i) const
{
    return cards_[i]->highlighted();
}

void DemoStage::refresh()
{
    const DemoStrings s;
    zub_->setView(onboardingZub(script_.mood(), script_.tick(), script_.wpm(), 64, script_.lean()));
    typedLine_->update();
    soundIcon_->setSymbol(script_.soundOn() ? QStringLiteral("speaker.wave.2.fill")
                                            : QStringLiteral("speaker.slash.fill"));
    // Only this caption names the chosen keyboard; the other two keep the text from the
    // constructor.
    captions_[1]->setText(s.keyboardCaption(model_.keyboard(model_.keyboardID()).name));
    for (int i = 0; i < 3; ++i) {
        // The script's phase is 0, 1 or 2 and serves as the card index, so exactly one card and
        // its icon are lit.
        cards_[i]->setHighlighted(script_.phase() == i);
        icons_[i]->setHighlighted(script_.phase() == i);
    }
}

void DemoStage::showEvent(QShowEvent *e)
{
    CardPage::showEvent(e);
    if (!script_.running()) {
        // Must come before rearm(): without a running script there is no deadline, and rearm()
        // would only stop the timer. The check above keeps a repeated show event from restarting a
        // demo in progress.
        script_.start();
        timer_->rearm();
    }
}

void DemoStage::hideEvent(QHideEvent *e)
{
    CardPage::hideEvent(e);
    // Cancelling drops the deadline but leaves a wait already begun, so the timer is stopped as
    // well. The next show starts again from the first line.
    script_.cancel();
    timer_->stop();
}

} // namespace dorvali
