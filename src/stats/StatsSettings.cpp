/*
 * Builds the Stats page once in the constructor and fills it from the model in refresh(). The
 * constructor creates each section with empty widgets and, as its last step, registers refresh()
 * for the model fields the page depends on. refresh() then rereads everything it shows and pushes
 * it into the widgets, so no section keeps figures of its own to go stale. The recap sheet stands
 * apart: openRecap() creates it on demand, and a guarded pointer tracks whether it exists.
 */
#include "stats/StatsSettings.h"

#include "core/Levels.h"
#include "core/model/AppModel.h"
#include "mascot/ZubWidget.h"
#include "formkit/FormSection.h"
#include "formkit/ModelBinding.h"
#include "formkit/RoundedFont.h"
#include "shell/BrandButton.h"
#include "shell/BrandTheme.h"
#include "shell/LevelBar.h"
#include "shell/TextStyle.h"
#include "stats/DaysChart.h"
#include "stats/EmojiFont.h"
#include "stats/Heatmap.h"
#include "stats/RecapSheet.h"
#include "stats/StatTile.h"
#include "stats/StatsStrings.h"
#include "stats/StatsText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace dorvali {

namespace {

// A label whose text is filled with the brand gradient, leading to trailing.
class GradientLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    // Replaces QLabel's own painting, so the label's alignment and text format have no effect
    // here: the text is drawn as plain text, left-aligned and vertically centred.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setFont(font());
        const QFontMetricsF fm(font());
        // The gradient spans the text, not the label. A 90 pixel text in a 300 pixel label still
        // shows every colour, where a gradient over the full width would show only its first
        // third.
        const QRectF text(contentsRect().left(), contentsRect().top(),
                          std::min<qreal>(fm.horizontalAdvance(this->text()), contentsRect().width()),
                          contentsRect().height());
        p.setPen(QPen(QBrush(brand::brandGradient(text)), 1));
        p.drawText(QRectF(contentsRect()), Qt::AlignLeft | Qt::AlignVCenter, this->text());
    }
};

QLabel *rowTitle(const QString &text)
{
    return plainLabel(text, styleFont(TextStyle::Body), brand::primaryLabel());
}

QLabel *rowValue()
{
    QLabel *l = plainLabel(QString(), styleFont(TextStyle::Body), brand::secondaryLabel());
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

} // namespace

StatsSettings::StatsSettings(AppModel &model, QWidget *parent)
    : SettingsPage(parent), model_(model)
{
    setObjectName(QStringLiteral("StatsSettings"));
    const AppServices &services = model.services();

    // Header: the buddy, the level card, the recap button.
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(14);
    auto *buddyFrame = new QWidget;
    // No layout manages the buddy inside this frame. refresh() centres it by hand against the same
    // 64 by 60, so these numbers must change in both places.
    buddyFrame->setFixedSize(64, 60);
    buddy_ = new ZubWidget(*services.clock, *services.random, buddyFrame);
    row->addWidget(buddyFrame, 0, Qt::AlignVCenter);

    // This layout belongs to no widget yet. The labels and the bar get header as their parent when
    // row->addLayout() takes the layout in below.
    auto *card = new QVBoxLayout;
    card->setSpacing(4);
    levelTitle_ = new GradientLabel;
    levelTitle_->setTextFormat(Qt::PlainText);
    levelTitle_->setFont(roundedFont(kTitle2Size, QFont::Bold));
    levelBar_ = new LevelBar;
    levelBar_->setFixedWidth(200);
    tapsToLevel_ = plainLabel(QString(), styleFont(TextStyle::Caption), brand::secondaryLabel());
    card->addWidget(levelTitle_);
    card->addWidget(levelBar_);
    card->addWidget(tapsToLevel_);
    row->addLayout(card);
    row->addStretch(1);
    recapButton_ = new BrandButton(StatsStrings::weeklyRecap, true);
    recapButton_->setSymbol(QStringLiteral("square.and.arrow.up"));
    row->addWidget(recapButton_, 0, Qt::AlignVCenter);
    addSection()->addWideRow(header);
    connect(recapButton_, &QPushButton::clicked, this, &StatsSettings::openRecap);

    // Personal bests.
    auto *tilesRow = new QWidget;
    auto *tiles = new QHBoxLayout(tilesRow);
    tiles->setContentsMargins(0, 2, 0, 2);
    tiles->setSpacing(10);
    // The count must match the array from personalBestTiles() and the loop in refresh(), which
    // index the tiles by position. Equal stretch keeps the tiles the same width.
    for (int i = 0; i < 4; ++i) {
        auto *tile = new StatTile;
        tiles_.append(tile);
        tiles->addWidget(tile, 1);
    }
    addSection(StatsStrings::personalBests)->addWideRow(tilesRow);

    // The last fourteen days.
    FormSection *days = addSection(StatsStrings::lastDays);
    chart_ = new DaysChart;
    days->addWideRow(chart_);
    streak_ = rowValue();
    today_ = rowValue();
    allTime_ = rowValue();
    days->addRow(rowTitle(StatsStrings::streak), streak_);
    days->addRow(rowTitle(StatsStrings::today), today_);
    days->addRow(rowTitle(StatsStrings::allTime), allTime_);

    // When you type.
    FormSection *when = addSection(StatsStrings::whenYouType);
    heatmap_ = new Heatmap;
    when->addWideRow(heatmap_);
    when->setFooter(StatsStrings::heatmapFooter);

    // Streak, fourteen days, bests and heat map are read again at most once
    // a frame while the page is shown, and not at all while it is hidden.
    refresh_ = followModelWhileShown(this, model,
                {AppModel::Field::totalTaps, AppModel::Field::tapsToday, AppModel::Field::dailyGoal,
                 AppModel::Field::records, AppModel::Field::history, AppModel::Field::countingDay,
                 AppModel::Field::hat, AppModel::Field::seasonalOutfits, AppModel::Field::season,
                 AppModel::Field::zubSkin, AppModel::Field::keyboardID,
                 AppModel::Field::customSound, AppModel::Field::ownedHats},
                [this] { refresh(); });
}

// Uses the widgets the constructor creates, so it must not be registered before they exist. A new
// figure on this page also needs its model field in the constructor's list, or a change to that
// field alone will not bring the page up to date.
void StatsSettings::refresh()
{
    const QLocale &locale = model_.services().locale;
    const qint64 total = model_.totalTaps();
    const Records &records = model_.recordsRef();
    const qint64 streak = model_.currentStreak();

    ZubView view(Mood::happy, 0, 0, 44);
    view.hat = model_.wornHat();
    view.palette = model_.palette();
    view.glow = false;
    view.showsPill = false;
    buddy_->setView(view);
    // Read after setView(), so the hint belongs to the view just set and not to the previous one.
    const QSize bs = buddy_->sizeHint();
    // Centres the buddy in its 64 by 60 frame. A hint of 50 by 44 would land at x 7, y 8; a hint
    // larger than the frame gives negative offsets and is cut evenly on both sides.
    buddy_->setGeometry((64 - bs.width()) / 2, (60 - bs.height()) / 2, bs.width(), bs.height());

    levelTitle_->setText(levelText(levelForTaps(total)));
    levelBar_->setValue(levelBarValue(model_.levelProgress()));
    tapsToLevel_->setText(tapsToNextLevelText(locale, total));

    const auto values = personalBestTiles(records, streak, locale);
    // Tiles are matched to values by index alone, so the order in personalBestTiles() is the order
    // on screen.
    for (int i = 0; i < 4; ++i)
        tiles_[i]->setTile(values[size_t(i)]);

    chart_->setData(model_.recentDays(14), model_.dailyGoal(), locale);
    streak_->setText(streakText(streak));
    today_->setText(todayText(locale, model_.tapsToday(), model_.dailyGoal()));
    allTime_->setText(groupedNumber(locale, total));
    heatmap_->setGrid(records.weekHeatmap(), locale);
}

void StatsSettings::openRecap()
{
    // recap_ is a QPointer and turns null by itself when the sheet is deleted. While the sheet
    // exists a second click only brings it forward, so two sheets never stack up.
    if (recap_) {
        recap_->raise();
        return;
    }
    recap_ = new RecapSheet(model_, window());
    // Closing the sheet deletes it, which clears recap_, makes showRecap() false and lets the next
    // click build a new sheet.
    recap_->setAttribute(Qt::WA_DeleteOnClose);
    recap_->open();
}

} // namespace dorvali
