/*
 * Lays out the opening step: Zub, tagline, title, pitch and a row of chips in one centred column.
 * It is all set once in the constructor, except Zub's view, which follows the flow's idle tick.
 */
#include "onboarding/WelcomePage.h"

#include "mascot/ZubWidget.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/RoundedFont.h"
#include "shell/BrandTheme.h"
#include "shell/Pill.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace dorvali {

WelcomePage::WelcomePage(OnboardingContext &context, QWidget *parent) : CardPage(parent)
{
    const WelcomeStrings s;
    OnboardingFlow &flow = context.flow;
    auto *column = vstack(this);
    // Three equal stretches, above Zub, under the pitch and below the chips, share the spare
    // height: 90 free pixels give 30 each.
    column->addStretch(1);

    zub_ = new ZubBox(context.clock, context.random, 160, this);
    // The step's one steady motion: Zub's frames skip the toolkit's repaint.
    zub_->zub()->presenters = context.framePresenter;
    // This first view shows Zub before any tick arrives; the handler below repeats it with the new
    // tick value.
    zub_->setView(onboardingZub(Mood::happy, flow.idleTick(), 0, 112));
    column->addWidget(zub_);
    // zub_ is the receiver, so the connection ends when it is destroyed.
    connect(&flow, &OnboardingFlow::idleTickChanged, zub_,
            [this](qint64 tick) { zub_->setView(onboardingZub(Mood::happy, tick, 0, 112)); });

    QFont taglineFont = systemFont(12, QFont::DemiBold);
    taglineFont.setLetterSpacing(QFont::AbsoluteSpacing, 1.8);
    column->addSpacing(18);
    column->addWidget(plainLabel(s.tagline, taglineFont, brand::violet(), this), 0, Qt::AlignHCenter);

    column->addSpacing(6);
    column->addWidget(new GradientText(s.title, roundedFont(46, QFont::Bold),
                                       [](const QRectF &r) { return QBrush(brand::brandGradient(r)); }, this),
                      0, Qt::AlignHCenter);

    column->addSpacing(10);
    QLabel *pitch = plainLabel(s.pitch, systemFont(15), brand::inkSoft(), this);
    pitch->setWordWrap(true);
    pitch->setAlignment(Qt::AlignHCenter);
    pitch->setFixedWidth(400);
    column->addWidget(pitch, 0, Qt::AlignHCenter);
    column->addStretch(1);

    auto *chips = new QWidget(this);
    auto *chipRow = hstack(chips, 8);
    const QColor colors[3] = {brand::violet(), brand::pink(), brand::systemOrange()};
    // Chip i takes colour i, so the strings may hold at most three chips.
    for (size_t i = 0; i < s.chips.size(); ++i) {
        auto *pill = new Pill(chips);
        pill->addWidget(new SymbolIcon(s.chips[i].symbol, 12, colors[i], pill));
        pill->addText(s.chips[i].text);
        chipRow->addWidget(pill);
    }
    column->addWidget(chips, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

} // namespace dorvali
