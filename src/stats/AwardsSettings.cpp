#include "stats/AwardsSettings.h"

#include "core/model/AppModel.h"
#include "formkit/FormSection.h"
#include "formkit/ModelBinding.h"
#include "formkit/RoundedFont.h"
#include "shell/BrandTheme.h"
#include "shell/LevelBar.h"
#include "shell/TextStyle.h"
#include "stats/AwardsStrings.h"
#include "stats/BadgeCard.h"
#include "stats/EmojiFont.h"
#include "stats/StatsText.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace dorvali {

AwardsSettings::AwardsSettings(AppModel &model, QWidget *parent)
    : SettingsPage(parent), model_(model)
{
    setObjectName(QStringLiteral("AwardsSettings"));
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    count_ = plainLabel(QString(), roundedFont(kTitle3Size, QFont::Bold), brand::primaryLabel());
    progress_ = new LevelBar;
    progress_->setFixedWidth(180);
    row->addWidget(count_);
    row->addStretch(1);
    row->addWidget(progress_, 0, Qt::AlignVCenter);
    addSection()->addWideRow(header);

    auto *grid = new QWidget;
    auto *cells = new QGridLayout(grid);
    cells->setContentsMargins(0, 4, 0, 4);
    cells->setHorizontalSpacing(10);
    cells->setVerticalSpacing(10);
    int i = 0;
    for (Achievement a : allAchievements()) {
        auto *card = new BadgeCard(BadgeCardData{a, std::nullopt, model.services().locale});
        card->setObjectName(achievementRawValue(a));
        cards_.append(card);
        cells->addWidget(card, i / 3, i % 3);
        ++i;
    }
    for (int c = 0; c < 3; ++c)
        cells->setColumnStretch(c, 1);
    addSection()->addWideRow(grid);

    // The records move on every key; the cards only when a badge is earned.
    refresh_ = followModelWhileShown(this, model, {AppModel::Field::records}, [this] { refresh(); });
}

int AwardsSettings::earnedCount(const AppModel &model)
{
    int n = 0;
    for (Achievement a : allAchievements())
        if (model.earnedDate(a))
            ++n;
    return n;
}

void AwardsSettings::refresh()
{
    const int n = earnedCount(model_);
    const QString count = plainNumber(n) + AwardsStrings::of + plainNumber(achievementCount) +
                          AwardsStrings::badges;
    if (count_->text() != count)
        count_->setText(count);
    progress_->setValue(double(n) / achievementCount);
    for (BadgeCard *card : cards_) {
        BadgeCardData data = card->data();
        const std::optional<QDateTime> earned = model_.earnedDate(data.achievement);
        if (earned == data.earned)
            continue; // an unchanged card keeps its layout
        data.earned = earned;
        card->setData(data);
    }
}

} // namespace dorvali
