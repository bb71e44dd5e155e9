/*
 * Builds the closing page of the first-run window once, in the constructor, as a fixed column: the
 * mock panel, a title, a caption and a card of tips. The texts come from a local DoneStrings, and
 * the context is read only for whether sounds are enabled. There is no update path. OnboardingView
 * makes a new page on each visit, so a changed setting shows up then. The only custom painting
 * here is the tile in front of each tip.
 */
#include "onboarding/DonePage.h"

#include "core/model/AppModel.h"
#include "onboarding/MenuBarMock.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/RoundedFont.h"
#include "shell/AccessibleTree.h"
#include "shell/BrandTheme.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace dorvali {

namespace {

// A white symbol on a rounded tile of a colour's gradient.
class TipTile : public QWidget {
public:
    TipTile(const QString &symbol, const QColor &color, QWidget *parent)
        : QWidget(parent), symbol_(symbol), color_(color)
    {
        // The fixed size keeps the row layout from stretching the tile, so the gradient and the
        // symbol are laid out in a 30 by 30 square.
        setFixedSize(30, 30);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        p.fillPath(brand::roundedRect(r, 9), brand::standardGradient(color_, r));
        drawSymbol(p, symbol_, r, 15, QColor(Qt::white));
    }

private:
    QString symbol_;
    QColor color_;
};

} // namespace

DonePage::DonePage(OnboardingContext &context, QWidget *parent) : CardPage(parent)
{
    // Lives only as long as the constructor; the loop below may refer into it because nothing
    // keeps a reference after it returns.
    const DoneStrings s;
    auto *column = vstack(this);
    // The mock keeps its 4 points above the panel itself.
    mock_ = new MenuBarMock(context.model.enabled(), this);
    column->addWidget(mock_, 0, Qt::AlignHCenter);

    column->addSpacing(26);
    column->addWidget(plainLabel(s.title, roundedFont(34, QFont::Bold), brand::ink(), this), 0,
                      Qt::AlignHCenter);
    column->addSpacing(6);
    QLabel *caption = plainLabel(s.caption, systemFont(13), brand::inkSoft(), this);
    caption->setWordWrap(true);
    caption->setAlignment(Qt::AlignHCenter);
    // A wrapping label has no natural width of its own. Fixing it at 420 decides where the lines
    // break.
    caption->setFixedWidth(420);
    column->addWidget(caption, 0, Qt::AlignHCenter);

    column->addSpacing(22);
    auto *card = new CardSlot(18, this);
    card->setFixedWidth(460);
    auto *tips = vstack(card);
    for (size_t i = 0; i < s.tips.size(); ++i) {
        const DoneStrings::Tip &tip = s.tips[i];
        // The divider belongs to the gap before a row, so three tips get two dividers and none
        // stands above the first.
        if (i > 0) {
            auto *holder = new QWidget(card);
            auto *l = hstack(holder);
            // A fixed-height line cannot carry its own indent in the column, so a holder's left
            // margin moves its start 52 in.
            l->setContentsMargins(52, 0, 0, 0);
            auto *line = new QFrame(holder);
            line->setFixedHeight(1);
            line->setStyleSheet(QStringLiteral("background: rgba(43, 35, 64, 0.10);"));
            l->addWidget(line);
            tips->addWidget(holder);
        }
        auto *row = new QWidget(card);
        // Symbol, title and caption are read together, as one sentence.
        makeAccessibleElement(row, QAccessible::StaticText, tip.title + QStringLiteral(", ") + tip.caption);
        auto *rowLayout = hstack(row, 14);
        rowLayout->setContentsMargins(16, 11, 16, 11);
        // Zero selects the orange, which means pure black cannot be given as a tip colour. The
        // crown tip takes this branch; 0x8B6CF0 goes through fromHex.
        const QColor color = tip.color ? brand::fromHex(tip.color) : brand::systemOrange();
        rowLayout->addWidget(new TipTile(tip.symbol, color, row), 0, Qt::AlignVCenter);
        auto *texts = new QWidget(row);
        auto *textColumn = vstack(texts, 1);
        textColumn->addWidget(plainLabel(tip.title, systemFont(12, QFont::DemiBold), brand::ink(), texts));
        QLabel *tipCaption = plainLabel(tip.caption, systemFont(12), brand::inkSoft(), texts);
        tipCaption->setWordWrap(true);
        textColumn->addWidget(tipCaption);
        // The stretch gives the texts all the width the tile leaves, which is what the wrapping
        // caption breaks against.
        rowLayout->addWidget(texts, 1);
        tips->addWidget(row);
    }
    column->addWidget(card, 0, Qt::AlignHCenter);
    // Takes up the spare height at the bottom, so the content stays together at the top.
    column->addStretch(1);
}

} // namespace dorvali
