#include "onboarding/OnboardingView.h"

#include "mascot/anim/Spring.h"
#include "onboarding/DeadlineTimer.h"
#include "onboarding/DemoStage.h"
#include "onboarding/DonePage.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/PermissionPage.h"
#include "onboarding/TryItPage.h"
#include "onboarding/WelcomePage.h"
#include "platform/Clock.h"
#include "shell/BrandBackdrop.h"
#include "shell/BrandButton.h"
#include "shell/BrandTheme.h"
#include "shell/RingedToolButton.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QWindow>
#include <QLayout>
#include <QPainter>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvali {

namespace {
// A change of step: a spring (response 0.5 s, damping 0.82), or with reduced
// motion the default ease-in-out fade of 0.35 s.
const Spring kStepSpring(0.5, 0.82);
constexpr double kFadeDuration = 0.35;

double stepDuration(bool reduceMotion)
{
    static const double springDuration = kStepSpring.settlingTime(0.002);
    return reduceMotion ? kFadeDuration : springDuration;
}

// A page drawn without any background of its own (the backdrop shows through).
QPixmap snapshot(QWidget *w)
{
    // Nested layouts settle one level per pass.
    for (int pass = 0; pass < 4; ++pass) {
        if (w->layout())
            w->layout()->activate();
        for (QWidget *child : w->findChildren<QWidget *>())
            if (child->layout())
                child->layout()->activate();
    }
    const qreal dpr = w->devicePixelRatioF();
    QPixmap pm((QSizeF(w->size()) * dpr).toSize());
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    w->render(&pm, QPoint(), QRegion(), QWidget::DrawChildren);
    return pm;
}
} // namespace

// Draws the two pages of a change of step, sliding and fading.
class StepTransition : public QWidget {
public:
    explicit StepTransition(OnboardingView &view, QWidget *parent) : QWidget(parent), view_(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const double t = view_.transitionProgress();
        p.setOpacity(std::clamp(1 - t, 0.0, 1.0));
        p.drawPixmap(view_.leavingOffset(), view_.leavingShot_);
        p.setOpacity(std::clamp(t, 0.0, 1.0));
        p.drawPixmap(view_.enteringOffset(), view_.enteringShot_);
    }

private:
    OnboardingView &view_;
};

ProgressDots::ProgressDots(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
}

QSize ProgressDots::sizeHint() const
{
    return {20 + 4 * 7 + 4 * 7, 7};
}

void ProgressDots::setCurrent(int index, const QString &accessibleLabel)
{
    current_ = index;
    setAccessibleName(accessibleLabel);
    update();
}

void ProgressDots::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    double x = 0;
    for (int i = 0; i < kOnboardingStepCount; ++i) {
        const double w = i == current_ ? 20 : 7;
        const QRectF r(x, 0, w, 7);
        const QPainterPath capsule = brand::capsule(r);
        if (i == current_) {
            p.fillPath(capsule, brand::brandGradient(r));
        } else {
            QColor c = brand::ink();
            c.setAlphaF(0.14);
            p.fillPath(capsule, c);
        }
        x += w + 7;
    }
}

OnboardingView::OnboardingView(OnboardingContext &context, bool reduceMotion, QWidget *parent)
    : QWidget(parent), context_(context), reduceMotion_(reduceMotion)
{
    setFixedSize(kSize);
    // The backdrop covers every pixel: what lies under the view (the
    // window's own background) is never painted for a repaint inside it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, brand::ink());
    pal.setColor(QPalette::Text, brand::ink());
    setPalette(pal);

    auto *root = new QVBoxLayout(this);
    root->setContentsMargins(40, 34, 40, 24);
    root->setSpacing(0);
    stepArea_ = new QWidget(this);
    stepArea_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    root->addWidget(stepArea_, 1);
    stepArea_->installEventFilter(this);
    root->addSpacing(12);

    auto *footer = new QWidget(this);
    footer_ = footer;
    footer->setFixedHeight(44);
    auto *row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    const FooterStrings s;
    auto *back = new RingedToolButton(footer);
    back->setText(s.back);
    back->setAutoRaise(true);
    back->setCursor(Qt::PointingHandCursor);
    back->setFont(systemFont(13));
    back->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    {
        const qreal dpr = 2;
        QPixmap chevron(QSize(14, 14) * dpr);
        chevron.setDevicePixelRatio(dpr);
        chevron.fill(Qt::transparent);
        QPainter p(&chevron);
        p.setRenderHint(QPainter::Antialiasing);
        drawSymbol(p, QStringLiteral("chevron.left"), QRectF(0, 0, 14, 14), 12, brand::inkSoft());
        p.end();
        back->setIcon(QIcon(chevron));
        back->setIconSize(QSize(14, 14));
    }
    // Room round the chevron and the text for the focus ring.
    back->setStyleSheet(QStringLiteral(
        "QToolButton { color: #6E6585; border: none; background: transparent; padding: 3px 6px; }"));
    back_ = back;
    row->addWidget(back_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    primary_ = new BrandButton(QString(), false, footer);
    row->addWidget(primary_, 0, Qt::AlignVCenter);
    dots_ = new ProgressDots(footer);
    dots_->lower();
    root->addWidget(footer);
    footer->installEventFilter(this);
    connect(primary_, &QAbstractButton::clicked, this, [this] { flow().primary(); });
    connect(back_, &QAbstractButton::clicked, this, [this] { flow().back(); });

    returnKey_ = new QShortcut(QKeySequence(Qt::Key_Return), this);
    enterKey_ = new QShortcut(QKeySequence(Qt::Key_Enter), this);
    for (QShortcut *key : {returnKey_, enterKey_})
        connect(key, &QShortcut::activated, this, [this] {
            if (primary_->isVisible() && primary_->isEnabled())
                primary_->click();
        });

    frame_ = std::make_unique<FrameTimer>(context_.clock, [this] { layoutPages(); });

    OnboardingFlow &f = flow();
    flowTimer_ = new DeadlineTimer(
        context_.clock, [&f] { return f.nextDeadline(); }, [&f] { f.poll(); }, this);
    connect(&f, &OnboardingFlow::stepChanged, this, &OnboardingView::showStep);
    connect(&f, &OnboardingFlow::stateChanged, this, &OnboardingView::updateFooter);
    // A move or a grant may start or end the flow's timed work.
    auto rearm = [this] {
        if (isVisible())
            flowTimer_->rearm();
    };
    connect(&f, &OnboardingFlow::stepChanged, this, rearm);
    connect(&f, &OnboardingFlow::stateChanged, this, rearm);
    page_ = makePage(f.step());
    page_->show();
    updateFooter();
}

OnboardingView::~OnboardingView() = default;

OnboardingFlow &OnboardingView::flow() const
{
    return context_.flow;
}

bool OnboardingView::returnPressesPrimary() const
{
    return returnKey_->isEnabled();
}

QWidget *OnboardingView::makePage(OnboardingStep step)
{
    QWidget *page = nullptr;
    switch (step) {
    case OnboardingStep::welcome:
        page = new WelcomePage(context_, this);
        break;
    case OnboardingStep::demo:
        page = new DemoStage(context_, this);
        break;
    case OnboardingStep::permission:
        page = new PermissionPage(context_, this);
        break;
    case OnboardingStep::tryIt:
        page = new TryItPage(context_, this);
        break;
    case OnboardingStep::done:
        page = new DonePage(context_, this);
        break;
    }
    page->setObjectName(QStringLiteral("step%1").arg(rawValue(step)));
    // Pages reach over the window's margins, so cards' shadows and a sliding
    // page are not cut at the step area's edge; their content stays inside it.
    page->setContentsMargins(kBleed);
    page->setGeometry(pageRect());
    footer_->raise();
    return page;
}

void OnboardingView::showStep(OnboardingStep step, bool forward)
{
    // The old page goes at once; its picture leaves in its place.
    leavingShot_ = snapshot(transitioning_ ? overlay_ : page_);
    delete page_;
    forward_ = forward;
    page_ = makePage(step);
    // Shown for a moment so that its layout is made, then drawn.
    page_->show();
    enteringShot_ = snapshot(page_);
    page_->hide();
    if (!overlay_)
        overlay_ = new StepTransition(*this, this);
    overlay_->setGeometry(pageRect());
    overlay_->show();
    overlay_->raise();
    footer_->raise();
    transitioning_ = true;
    transitionStart_ = context_.clock.monotonic();
    frame_->start();
    updateFooter();
}

double OnboardingView::transitionProgress() const
{
    if (!transitioning_)
        return 1;
    const double t = context_.clock.monotonic() - transitionStart_;
    if (t >= stepDuration(reduceMotion_))
        return 1;
    if (reduceMotion_)
        return QEasingCurve(QEasingCurve::InOutQuad).valueForProgress(std::clamp(t / kFadeDuration, 0.0, 1.0));
    return kStepSpring.progress(std::max(0.0, t));
}

QRect OnboardingView::pageRect() const
{
    return stepArea_->geometry().marginsAdded(kBleed);
}

QPoint OnboardingView::enteringOffset() const
{
    if (!transitioning_ || reduceMotion_)
        return {};
    const double w = pageRect().width();
    return {int(std::lround((forward_ ? 1 : -1) * w * (1 - transitionProgress()))), 0};
}

QPoint OnboardingView::leavingOffset() const
{
    if (!transitioning_ || reduceMotion_)
        return {};
    const double w = pageRect().width();
    return {int(std::lround((forward_ ? -1 : 1) * w * transitionProgress())), 0};
}

void OnboardingView::layoutPages()
{
    if (transitioning_ && transitionProgress() >= 1)
        finishTransition();
    page_->setGeometry(pageRect());
    if (transitioning_) {
        overlay_->setGeometry(pageRect());
        overlay_->update();
    }
}

void OnboardingView::finishTransition()
{
    frame_->stop();
    if (!transitioning_)
        return;
    transitioning_ = false;
    overlay_->hide();
    leavingShot_ = QPixmap();
    enteringShot_ = QPixmap();
    page_->setGeometry(pageRect());
    page_->show();
    footer_->raise();
}

void OnboardingView::updateFooter()
{
    const OnboardingFlow &f = flow();
    back_->setVisible(f.showsBack());
    primary_->setText(f.primaryTitle());
    primary_->updateGeometry();
    returnKey_->setEnabled(f.primaryIsDefault());
    enterKey_->setEnabled(f.primaryIsDefault());
    dots_->setCurrent(rawValue(f.step()), f.progressLabel());
    // The dots sit centred under the buttons; a wide button title moves them
    // into the free space between Back and the button instead of under it.
    if (QWidget *footer = dots_->parentWidget()) {
        int x = (footer->width() - dots_->width()) / 2;
        const int buttonLeft = footer->width() - primary_->sizeHint().width() + BrandButton::shadowMargins().left();
        if (x + dots_->width() + 12 > buttonLeft) {
            const int backRight = back_->isVisibleTo(footer) ? back_->sizeHint().width() : 0;
            x = std::max(backRight + 12, backRight + (buttonLeft - backRight - dots_->width()) / 2);
        }
        dots_->move(x, (footer->height() - dots_->height()) / 2);
    }
}

void OnboardingView::paintEvent(QPaintEvent *)
{
    // The backdrop's soft glows are costly to draw; the window never changes
    // size, so they are drawn once per pixel ratio.
    const qreal dpr = devicePixelRatioF();
    if (backdrop_.isNull() || backdrop_.devicePixelRatio() != dpr || backdrop_.deviceIndependentSize() != QSizeF(size())) {
        backdrop_ = QPixmap((QSizeF(size()) * dpr).toSize());
        backdrop_.setDevicePixelRatio(dpr);
        // Opaque, so a repaint copies its pixels rather than blending them.
        backdrop_.fill(brand::cream());
        QPainter bp(&backdrop_);
        BrandBackdrop::paint(bp, QRectF(rect()));
    }
    QPainter p(this);
    p.drawPixmap(0, 0, backdrop_);
}

void OnboardingView::mousePressEvent(QMouseEvent *event)
{
    // The window moves by dragging its background (clicks that no control took).
    if (event->button() == Qt::LeftButton && window()->windowHandle()
        && window()->windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    flowTimer_->rearm();
}

void OnboardingView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A closed window costs nothing; work that came due meanwhile runs when
    // it is shown again.
    flowTimer_->stop();
}

bool OnboardingView::eventFilter(QObject *watched, QEvent *event)
{
    // Pages follow the step area; the dots stay centred in the footer.
    if (event->type() == QEvent::Resize) {
        if (watched == stepArea_)
            layoutPages();
        else
            updateFooter();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace dorvali
