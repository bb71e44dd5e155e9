/*
 * Builds the step that asks for keyboard access in one of two forms: instructions with a waiting
 * section, or the granted form with Zub. The constructor makes the lasting widgets once; refresh()
 * then sets texts and visibility from what the flow reports, once at first and on each
 * stateChanged. When access or the request changes while the page is visible, refresh() pictures
 * the old page, updates the widgets and hands the picture to startChange(), whose frame timer
 * calls stepChange() until the spring settles. The last state shown is kept, so an unrelated
 * signal starts no fade.
 */
#include "onboarding/PermissionPage.h"

#include "core/model/AppModel.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/RoundedFont.h"
#include "mascot/ZubWidget.h"
#include "mascot/anim/Spring.h"
#include "platform/Clock.h"
#include "shell/AccessibleTree.h"
#include "shell/BrandTheme.h"
#include "shell/RingedToolButton.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include <QEasingCurve>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvali {

namespace {
QColor systemGreen() { return QColor(0x34, 0xC7, 0x59); }

QWidget *divider(QWidget *parent, int inset)
{
    auto *holder = new QWidget(parent);
    auto *l = hstack(holder);
    l->setContentsMargins(inset, 0, 0, 0);
    auto *line = new QFrame(holder);
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgba(43, 35, 64, 0.10);"));
    l->addWidget(line);
    return holder;
}
} // namespace

// The round header badge: a keyboard in the brand gradient, a green check
// once access is granted.
class PermissionBadge : public QWidget {
public:
    PermissionBadge(const Clock &clock, QWidget *parent)
        : QWidget(parent), clock_(clock), frame_(clock, [this] {
              if (progress() >= 1)
                  frame_.stop();
              update();
          })
    {
        setFixedSize(120, 110);
        hideFromAccessibility(this);
    }
    void setGranted(bool granted, bool animated)
    {
        // An unchanged value leaves early, so PermissionPage::refresh() can pass the state every
        // time without restarting a change under way.
        if (granted == granted_)
            return;
        granted_ = granted;
        // A start time far in the past makes progress() clamp to 1 at once, so the new symbol
        // appears without a change. With animation, 0.07 s after the start gives 0.07 / 0.35 =
        // 0.2.
        changed_ = animated ? clock_.monotonic() : -1e9;
        if (animated)
            frame_.start();
        update();
    }
    // 0 … 1 through the change of symbol (the old one shrinks and fades as
    // the new one grows in).
    double progress() const { return std::clamp((clock_.monotonic() - changed_) / kDuration, 0.0, 1.0); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The circle spans x 18 to 102 and y 4 to 88 of the 120 by 110 widget. The 22 pixels left
        // underneath hold the shadow, and the page's layout takes the same 22 off the spacing that
        // follows.
        const QRectF circle((width() - 84) / 2.0, 4, 84, 84);
        QPainterPath path;
        path.addEllipse(circle);
        QColor shadow = brand::violet();
        shadow.setAlphaF(0.18);
        brand::paintShadow(p, path, shadow, 14, QPointF(0, 6));
        p.fillPath(path, QColor(255, 255, 255, 204));
        // OutCubic moves fast at first: halfway through the time, t is 1 - 0.125 = 0.875, so the
        // new symbol is at 87.5% opacity and the old one at 12.5%.
        const double t = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(progress());
        auto symbol = [&](bool granted, double amount) {
            if (amount <= 0.01)
                return;
            p.save();
            p.setOpacity(amount);
            p.translate(circle.center());
            p.scale(0.6 + 0.4 * amount, 0.6 + 0.4 * amount);
            p.translate(-circle.center());
            if (granted)
                drawSymbol(p, QStringLiteral("checkmark"), circle, 34, systemGreen());
            else
                drawSymbol(p, QStringLiteral("keyboard"), circle, 34, QBrush(brand::brandGradient(circle)));
            p.restore();
        };
        symbol(!granted_, 1 - t);
        symbol(granted_, t);
    }

private:
    static constexpr double kDuration = 0.35;
    const Clock &clock_;
    bool granted_ = false;
    double changed_ = -1e9;
    FrameTimer frame_;
};

// An instruction's number on a gradient circle, a white check once done.
class NumberBadge : public QWidget {
public:
    NumberBadge(int number, QWidget *parent) : QWidget(parent), number_(number) { setFixedSize(26, 26); }
    void setDone(bool done)
    {
        done_ = done;
        update();
    }
    bool done() const { return done_; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        QPainterPath circle;
        circle.addEllipse(r);
        if (done_) {
            p.fillPath(circle, systemGreen());
            drawSymbol(p, QStringLiteral("checkmark"), r, 11, QColor(Qt::white));
        } else {
            p.fillPath(circle, brand::brandGradient(r));
            p.setPen(Qt::white);
            p.setFont(systemFont(12, QFont::Bold));
            p.drawText(r, Qt::AlignCenter, QString::number(number_));
        }
    }

private:
    int number_;
    bool done_ = false;
};

Spinner::Spinner(QWidget *parent) : QWidget(parent)
{
    setFixedSize(sizeHint());
    // Twelve steps of 30 degrees at 80 ms make one turn in about 0.96 s. The step equals the gap
    // between two strokes, so each tick moves the pattern on by exactly one stroke.
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(width() / 2.0, height() / 2.0);
    p.rotate(angle_);
    // The rotations add up, so stroke i sits i times 30 degrees clockwise from the first. Opacity
    // climbs from 0.15 to 1 along the way, which puts the brightest stroke at the head of the turn
    // with the fainter ones trailing.
    for (int i = 0; i < 12; ++i) {
        QColor c = brand::inkSoft();
        c.setAlphaF(0.15 + 0.85 * (i / 11.0));
        p.setPen(QPen(c, 1.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(0, -6.5), QPointF(0, -3.5));
        p.rotate(30);
    }
}

void Spinner::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    timer_.start();
}

void Spinner::hideEvent(QHideEvent *e)
{
    QWidget::hideEvent(e);
    // Hiding a parent also sends this event to a child that was visible, so the timer rests
    // whenever the waiting section goes away.
    timer_.stop();
}

PermissionPage::PermissionPage(OnboardingContext &context, QWidget *parent)
    : CardPage(parent), context_(context)
{
    const PermissionStrings &s = context.permission;
    auto *column = vstack(this);
    column->addSpacing(4);
    badge_ = new PermissionBadge(context.clock, this);
    column->addWidget(badge_, 0, Qt::AlignHCenter);
    column->addSpacing(16 - 22); // the badge keeps room for its shadow below
    title_ = plainLabel(QString(), roundedFont(32, QFont::Bold), brand::ink(), this);
    column->addWidget(title_, 0, Qt::AlignHCenter);
    column->addSpacing(6);
    explanation_ = markupLabel(QString(), systemFont(13), brand::inkSoft(), this);
    explanation_->setAlignment(Qt::AlignHCenter);
    explanation_->setFixedWidth(420);
    column->addWidget(explanation_, 0, Qt::AlignHCenter);

    // Granted: Zub in its party mood.
    zub_ = new ZubBox(context.clock, context.random, 110, this);
    zub_->setView(onboardingZub(Mood::party, 1, 0, 70));
    // zub_ and asking_ are never shown together, so this gap of 20 serves both. The asking form
    // adds 22 - 20 = 2 more inside its own layout.
    column->addSpacing(20);
    column->addWidget(zub_);

    // Not granted: the instructions, the promise and, once asked, the wait.
    asking_ = new QWidget(this);
    auto *askingLayout = vstack(asking_);
    askingLayout->addSpacing(22 - 20);
    auto *card = new CardSlot(18, asking_);
    card->setFixedWidth(440);
    auto *cardLayout = vstack(card);
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            cardLayout->addWidget(divider(card, 44));
        auto *row = new QWidget(card);
        auto *rowLayout = hstack(row, 14);
        rowLayout->setContentsMargins(16, 12, 16, 12);
        numbers_[i] = new NumberBadge(i + 1, row);
        rowLayout->addWidget(numbers_[i], 0, Qt::AlignVCenter);
        QLabel *text = markupLabel(s.instructions[size_t(i)], systemFont(12), brand::ink(), row);
        rowLayout->addWidget(text, 1);
        cardLayout->addWidget(row);
    }
    askingLayout->addWidget(card, 0, Qt::AlignHCenter);
    askingLayout->addSpacing(16);
    auto *privacy = new QWidget(asking_);
    auto *privacyRow = hstack(privacy, 18);
    const QFont captionMedium = systemFont(10, QFont::Medium);
    privacyRow->addWidget(new SymbolText(QStringLiteral("lock.fill"), brand::violet(), s.neverReads,
                                         captionMedium, brand::inkSoft(), 4, privacy));
    privacyRow->addWidget(new SymbolText(QStringLiteral("wifi.slash"), brand::violet(), s.nothingLeaves,
                                         captionMedium, brand::inkSoft(), 4, privacy));
    askingLayout->addWidget(privacy, 0, Qt::AlignHCenter);

    // The waiting section is a child of asking_, so it disappears with it once access is granted,
    // whatever its own visibility says.
    waiting_ = new QWidget(asking_);
    auto *waitingLayout = vstack(waiting_, 6);
    waitingLayout->setContentsMargins(0, 16, 0, 0);
    auto *waitRow = new QWidget(waiting_);
    auto *waitRowLayout = hstack(waitRow, 8);
    waitRowLayout->addWidget(new Spinner(waitRow), 0, Qt::AlignVCenter);
    waitRowLayout->addWidget(plainLabel(s.waiting, systemFont(12), brand::inkSoft(), waitRow), 0,
                             Qt::AlignVCenter);
    waitingLayout->addWidget(waitRow, 0, Qt::AlignHCenter);
    auto *help = new CardSlot(14, waiting_);
    help->setFixedWidth(440);
    auto *helpLayout = vstack(help, 4);
    helpLayout->setContentsMargins(12, 12, 12, 12);
    helpLayout->addWidget(plainLabel(s.helpTitle, systemFont(10, QFont::DemiBold), brand::ink(), help), 0,
                          Qt::AlignHCenter);
    QLabel *helpBody = markupLabel(s.helpBody, systemFont(10), brand::inkSoft(), help);
    helpBody->setAlignment(Qt::AlignHCenter);
    helpLayout->addWidget(helpBody);
    auto *restart = new RingedToolButton(help);
    restart->setText(s.restart);
    restart->setAutoRaise(true);
    restart->setCursor(Qt::PointingHandCursor);
    restart->setFont(systemFont(10));
    restart->setStyleSheet(QStringLiteral("QToolButton { color: #8B6CF0; border: none; background: transparent;"
                                          " padding: 3px 6px; }"
                                          "QToolButton:hover { text-decoration: underline; }"));
    connect(restart, &QToolButton::clicked, this, [this] {
        if (context_.relaunch)
            context_.relaunch();
    });
    restart_ = restart;
    helpLayout->addWidget(restart, 0, Qt::AlignHCenter);
    waitingLayout->addWidget(help, 0, Qt::AlignHCenter);
    askingLayout->addWidget(waiting_);
    column->addWidget(asking_);
    column->addStretch(1);

    // The timer has to exist before the signal is connected: a state change can lead to
    // startChange(), which starts it, and changeProgress() reads it without a null check. The
    // refresh() below is the first one, so it never animates.
    springTimer_ = std::make_unique<FrameTimer>(context_.clock, [this] { stepChange(); });
    connect(&context.flow, &OnboardingFlow::stateChanged, this, &PermissionPage::refresh);
    refresh();
}

namespace {

constexpr Spring kChangeSpring(0.4, 1.0);

// The page as it was, fading out over the page as it is.
class Ghost : public QWidget {
public:
    Ghost(const QPixmap &picture, QWidget *parent) : QWidget(parent), picture_(picture)
    {
        // The ghost covers the page for the length of the fade, so clicks have to pass through it
        // to the widgets below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hideFromAccessibility(this);
        setGeometry(parent->rect());
    }
    void setOpacity(double o)
    {
        opacity_ = o;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setOpacity(opacity_);
        p.drawPixmap(0, 0, picture_);
    }

private:
    QPixmap picture_;
    double opacity_ = 1;
};

} // namespace

double PermissionPage::changeProgress() const
{
    if (!springTimer_->isActive())
        return 1;
    return std::clamp(kChangeSpring.progress(context_.clock.monotonic() - changeStart_), 0.0, 1.0);
}

QPixmap PermissionPage::snapshot()
{
    // The page paints nothing under its content: the window's backdrop
    // shows through. The picture takes that backdrop from the widget below
    // (without its other children), then the page over it.
    const qreal dpr = devicePixelRatioF();
    // The pixmap is sized in device pixels: a page of 500 by 400 at a ratio of 1.5 needs 750 by
    // 600. Setting the ratio afterwards lets the painting code keep using logical coordinates.
    QPixmap picture((QSizeF(size()) * dpr).toSize());
    picture.setDevicePixelRatio(dpr);
    picture.fill(Qt::transparent);
    if (QWidget *below = parentWidget())
        below->render(&picture, QPoint(), QRegion(geometry()), {});
    render(&picture, QPoint(), QRegion(), DrawChildren);
    return picture;
}

// Starts the fade after refresh() has already updated the widgets; the picture must have been
// taken ahead of that update. At the first moment the arriving widgets are at opacity 0 and the
// ghost at 1, so the screen looks as it did.
void PermissionPage::startChange(const QPixmap &before, const QList<QWidget *> &arriving)
{
    delete ghost_;
    // A change may interrupt another. Widgets from the earlier one lose their effect here, because
    // stepChange() only follows the new list and would leave the others stuck half faded.
    for (const QPointer<QWidget> &w : std::as_const(arriving_))
        if (w)
            w->setGraphicsEffect(nullptr);
    arriving_.clear();
    for (QWidget *w : arriving) {
        auto *fade = new QGraphicsOpacityEffect(w);
        fade->setOpacity(0);
        w->setGraphicsEffect(fade);
        arriving_.append(w);
    }
    auto *ghost = new Ghost(before, this);
    ghost->show();
    ghost->raise();
    ghost_ = ghost;
    changeStart_ = context_.clock.monotonic();
    springTimer_->start();
}

void PermissionPage::stepChange()
{
    const double t = context_.clock.monotonic() - changeStart_;
    const double p = std::clamp(kChangeSpring.progress(t), 0.0, 1.0);
    const bool done = t >= kChangeSpring.settlingTime();
    for (const QPointer<QWidget> &w : std::as_const(arriving_)) {
        if (!w)
            continue;
        // Once settled, the effect is removed rather than left at opacity 1, so the widgets paint
        // directly again. Before that, p = 0.25 gives arriving widgets 0.25 and the ghost 0.75.
        if (done)
            w->setGraphicsEffect(nullptr);
        else if (auto *fade = qobject_cast<QGraphicsOpacityEffect *>(w->graphicsEffect()))
            fade->setOpacity(p);
    }
    if (ghost_) {
        if (done)
            delete ghost_;
        else
            static_cast<Ghost *>(ghost_.data())->setOpacity(1 - p);
    }
    if (done) {
        arriving_.clear();
        springTimer_->stop();
    }
}

void PermissionPage::refresh()
{
    const PermissionStrings &s = context_.permission;
    const bool granted = context_.flow.hasPermission();
    const bool asked = context_.flow.asked();
    // The request or the access changed under the user's eyes: keep a
    // picture of the page before the change to fade out.
    const bool changing = shown_ && isVisible() && (granted != shownGranted_ || asked != shownAsked_);
    QPixmap before;
    if (changing) {
        // The ghost is a child of the page and would be drawn into the new picture, so it goes
        // before snapshot() runs. The picture in turn must be taken before the setters below alter
        // the page.
        delete ghost_;
        before = snapshot();
    }
    badge_->setGranted(granted, isVisible());
    title_->setText(granted ? s.titleGranted : s.titleAsking);
    explanation_->setText(boldMarkup(granted ? s.explanationGranted : s.explanationAsking));
    zub_->setVisible(granted);
    asking_->setVisible(!granted);
    const bool waiting = !granted && asked;
    waiting_->setVisible(waiting);
    // Only the first instruction can get its check, and it follows the request, not the grant.
    numbers_[0]->setDone(asked);
    if (changing) {
        QList<QWidget *> arriving;
        // A change of access outranks a change of the request. Access granted brings in the title,
        // the explanation and Zub; access lost brings in asking_ instead of Zub. With access
        // unchanged, a new request fades in just the waiting section, and a withdrawn one the
        // whole asking form.
        if (granted != shownGranted_)
            arriving = {title_, explanation_,
                        granted ? static_cast<QWidget *>(zub_->zub()) : asking_};
        else
            arriving = {waiting ? waiting_ : asking_};
        startChange(before, arriving);
    }
    shown_ = true;
    shownGranted_ = granted;
    shownAsked_ = asked;
    update();
}

// isHidden() reflects the last setVisible() call on the widget itself, so the answer holds even
// while the window is not on screen.
bool PermissionPage::showsGrantedForm() const { return !zub_->isHidden(); }
bool PermissionPage::showsWaiting() const { return !asking_->isHidden() && !waiting_->isHidden(); }
bool PermissionPage::instructionDone(int i) const { return numbers_[i]->done(); }
QString PermissionPage::title() const { return title_->text(); }

} // namespace dorvali
