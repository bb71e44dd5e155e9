/*
 * Builds the settings form in four sections and ties its controls to the model. bind() joins a
 * control to one model field through a getter and a setter, while followModel() runs a function
 * when a field changes, for state the user does not set directly, such as whether a row is shown
 * or enabled. The constructor does all the work; what runs later are the lambdas it leaves behind.
 * Those that use the model hold it by reference, so it must outlive the page.
 */
#include "settings/GeneralPage.h"

#include "core/model/AppModel.h"
#include "formkit/ElidedLabel.h"
#include "formkit/FormKit.h"
#include "shell/FocusRingOverlay.h"
#include "shell/SymbolPainter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace dorvali {

namespace {

// The page's own texts.
struct Text {
    static inline const QString playSounds = QStringLiteral("Play sounds");
    static inline const QString volume = QStringLiteral("Volume");
    static inline const QString rightNow = QStringLiteral("Right now");
    static inline const QString showZub = QStringLiteral("Show Zub on screen");
    static inline const QString zubSize = QStringLiteral("Zub size");
    static inline const QString menuBarZub = QStringLiteral("Show Zub in the tray");
    static inline const QString login = QStringLiteral("Open Dorvali at login");
    static inline const QString dailyGoal = QStringLiteral("Daily goal");
    // The leading space parts the number from the word, as in "500 taps".
    static inline const QString taps = QStringLiteral(" taps");
    // The 100 is fixed text and does not follow the daily goal, whose lowest setting is 500.
    static inline const QString goalFooter = QStringLiteral(
        "Zub celebrates when you reach it. Your streak counts days with at least 100 taps.");
    static inline const QString privacy = QStringLiteral("Privacy");
    static inline const QString inputMonitoring = QStringLiteral("Keyboard Access");
    static inline const QString allowed = QStringLiteral("Allowed");
    static inline const QString allow = QStringLiteral("Allow\u2026");
    static inline const QString privacyFooter = QStringLiteral(
        "Dorvali only learns that a key went down and which side it\u2019s on. It never reads, "
        "stores or sends what you type.");
};

const QColor gray(142, 142, 147);
const QColor indigo(88, 86, 214);
const QColor orange(255, 149, 0);
const QColor teal(48, 176, 199);
const QColor green(52, 199, 89);
const QColor blue(0, 122, 255);
const QColor goalTeal(47, 165, 150);

} // namespace

GeneralPage::GeneralPage(AppModel &model, QWidget *parent) : SettingsPage(parent)
{
    using F = AppModel::Field;

    // 1. Sounds.
    FormSection *sounds = addSection();
    playSounds_ = new FormSwitch(Text::playSounds);
    sounds->addRow(Text::playSounds, QStringLiteral("speaker.wave.2.fill"), brand::violet(),
                   playSounds_);
    bind(playSounds_, model, F::enabled, &AppModel::enabled, &AppModel::setEnabled);

    volume_ = new FormSlider(0, 1);
    volume_->setSymbols(QStringLiteral("speaker.fill"), 10, QStringLiteral("speaker.wave.3.fill"), 10);
    volume_->setTrackWidth(200);
    // The slider has no text of its own, so assistive tools are given the row's title as its name.
    volume_->slider()->setAccessibleName(Text::volume);
    volumeRow_ = sounds->addRow(Text::volume, QStringLiteral("slider.horizontal.3"), gray, volume_);
    bind(volume_, model, F::volume, &AppModel::volume, &AppModel::setVolume);
    // The whole row, label too, rests while the sounds are off.
    followModel(volumeRow_, model, {F::enabled},
                [this, &model] { volumeRow_->setEnabled(model.enabled()); });

    reasonText_ = new ElidedLabel(styleFont(TextStyle::Body), brand::secondaryLabel());
    reasonText_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reasonRow_ = sounds->addRow(Text::rightNow, QStringLiteral("moon.fill"), indigo, reasonText_);
    followModel(reasonRow_, model, {F::quietReason}, [this, &model] {
        const auto reason = model.quietReason();
        reasonText_->setText(reason.value_or(QString()));
        // The test is on the optional and not on the text: no reason hides the whole row, while a
        // reason that is present but empty would still show it.
        reasonRow_->setVisible(reason.has_value());
    });

    // 2. Zub.
    FormSection *zub = addSection();
    showZub_ = new FormSwitch(Text::showZub);
    zub->addRow(Text::showZub, QStringLiteral("face.smiling.inverse"), brand::pink(), showZub_);
    bind(showZub_, model, F::showZub, &AppModel::showZub, &AppModel::setShowZub);

    zubSize_ = new FormSlider(0.5, 1.5);
    // The same face at 9 and at 15 marks the small and the large end of the range.
    zubSize_->setSymbols(QStringLiteral("face.smiling"), 9, QStringLiteral("face.smiling"), 15);
    zubSize_->setTrackWidth(220);
    sizeRow_ = zub->addRow(Text::zubSize, QStringLiteral("arrow.up.left.and.arrow.down.right"),
                           orange, zubSize_);
    bind(zubSize_, model, F::zubScale, &AppModel::zubScale, &AppModel::setZubScale);
    // Only the slider rests while Zub is hidden; its label stays.
    followModel(zubSize_, model, {F::showZub}, [this, &model] { zubSize_->setEnabled(model.showZub()); });

    menuBarZub_ = new FormSwitch(Text::menuBarZub);
    zub->addRow(Text::menuBarZub, QStringLiteral("menubar.rectangle"), teal, menuBarZub_);
    // Tied to its own field alone, so this switch stays usable while Zub is hidden on screen.
    bind(menuBarZub_, model, F::menuBarZub, &AppModel::menuBarZub, &AppModel::setMenuBarZub);

    // Reads the autostart entry again whenever loginTick moves, so a refused
    // change shows the real state.
    launchAtLogin_ = new FormSwitch(Text::login);
    zub->addRow(Text::login, QStringLiteral("power"), green, launchAtLogin_);
    // The field named here only tells when to read again; the value itself comes from
    // launchAtLogin().
    bind(launchAtLogin_, model, F::loginTick, &AppModel::launchAtLogin, &AppModel::setLaunchAtLogin);

    // 3. Daily goal.
    FormSection *goal = addSection();
    // Copied, so that the formatter below keeps a locale of its own and not a reference into the
    // model's services.
    const QLocale locale = model.services().locale;
    // Goals run from 500 to 50000 in steps of 500, which makes 100 possible values. The locale
    // groups the digits: in US English 10000 reads "10,000 taps".
    dailyGoal_ = new FormStepper({500, 50000, 500}, [locale](qint64 v) {
        return locale.toString(v) + Text::taps;
    });
    goal->addRow(Text::dailyGoal, QStringLiteral("target"), goalTeal, dailyGoal_);
    bind(dailyGoal_, model, F::dailyGoal, &AppModel::dailyGoal, &AppModel::setDailyGoal);
    goal->setFooter(Text::goalFooter);

    // 4. Privacy.
    FormSection *privacy = addSection(Text::privacy);
    // One container holds both the "Allowed" mark and the button, so the form row stays the same
    // while the permission decides which of them is seen.
    auto *permission = new QWidget;
    auto *permissionRow = new QHBoxLayout(permission);
    // Nested layouts bring default margins of their own, which would push the contents in from the
    // edges of the row, so both are set to zero.
    permissionRow->setContentsMargins(0, 0, 0, 0);
    allowed_ = new QWidget(permission);
    auto *allowedRow = new QHBoxLayout(allowed_);
    allowedRow->setContentsMargins(0, 0, 0, 0);
    allowedRow->setSpacing(4);
    // The icon and the label are made without a parent; adding them to the layout makes them
    // children of allowed_, which then deletes them.
    allowedRow->addWidget(new SymbolIcon(QStringLiteral("checkmark.circle.fill"), 12, green));
    allowedRow->addWidget(plainLabel(Text::allowed, styleFont(TextStyle::Body), green));
    allow_ = new QPushButton(Text::allow, permission);
    allow_->setFont(styleFont(TextStyle::Body));
    allow_->setCursor(Qt::PointingHandCursor);
    addFocusRing(allow_);
    permissionRow->addWidget(allowed_);
    permissionRow->addWidget(allow_);
    privacy->addRow(Text::inputMonitoring, QStringLiteral("keyboard"), blue, permission);
    // The click only makes the request. The button gives way to the "Allowed" mark once the model
    // reports a change of hasPermission, not before.
    connect(allow_, &QPushButton::clicked, this, [&model] { model.requestPermission(); });
    followModel(permission, model, {F::hasPermission}, [this, &model] {
        // The two conditions are exact opposites, so one of the pair is shown and the other
        // hidden, also when a permission is taken back later.
        allowed_->setVisible(model.hasPermission());
        allow_->setVisible(!model.hasPermission());
    });
    privacy->setFooter(Text::privacyFooter);
}

} // namespace dorvali
