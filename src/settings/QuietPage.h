#pragma once
#include "settings/AppIconDecoder.h"
#include "settings/AppRuleList.h"
#include "formkit/SettingsPage.h"

class QLabel;
class QMenu;
class QPushButton;
class QToolButton;

namespace dorvali {

class AppCatalog;
class AppModel;
class BrandButton;
class FormRow;
class FormSection;
class FormSwitch;
class FormTimeField;
class PopupPicker;
class SegmentedPicker;

// The Quiet tab: why it is quiet now, the microphone rule, per-application
// rules with the running applications, quiet hours and the focus timer.
class QuietPage : public SettingsPage {
    Q_OBJECT
public:
    // apps may be null: then no application can be named or offered.
    QuietPage(AppModel &model, AppCatalog *apps, QWidget *parent = nullptr);

    FormSection *reasonBanner() const { return banner_; }
    QLabel *reasonText() const { return reasonText_; }
    FormSwitch *calls() const { return calls_; }
    FormSection *perApp() const { return perApp_; }
    QLabel *noRulesText() const { return noRules_; }
    // The rule rows, top to bottom: the ids they stand for.
    QStringList ruleRowIds() const;
    FormRow *ruleRow(const QString &id) const;
    PopupPicker *rulePicker(const QString &id) const;
    QToolButton *removeButton(const QString &id) const;
    QToolButton *addAppButton() const { return addApp_; }
    // The menu's entries as the user would see them now (built afresh).
    QList<RunningApp> runningApps() const;
    // Rebuilds the "Add an app…" menu (it is rebuilt each time it opens).
    QMenu *addAppMenu();
    FormSwitch *quietHours() const { return quietHours_; }
    FormTimeField *from() const { return from_; }
    FormTimeField *until() const { return until_; }
    SegmentedPicker *quietMode() const { return mode_; }
    QList<FormRow *> scheduleRows() const { return scheduleRows_; }
    PopupPicker *focusLength() const { return focusLength_; }
    FormSwitch *focusSofter() const { return focusSofter_; }
    QLabel *focusStatus() const { return focusStatus_; }
    QPushButton *stopButton() const { return stop_; }
    BrandButton *startButton() const { return start_; }

private:
    void rebuildRules();
    QWidget *ruleRowContent(const QString &id);

    AppModel &model_;
    AppCatalog *apps_;
    // The rule rows' icons are decoded here, off the thread that paints.
    AppIconDecoder iconDecoder_;
    FormSection *banner_;
    QLabel *reasonText_;
    FormSwitch *calls_;
    FormSection *perApp_;
    FormRow *noRulesRow_;
    QLabel *noRules_;
    QLabel *x11Note_ = nullptr;
    QHash<QString, FormRow *> ruleRows_;
    QStringList ruleOrder_;
    QToolButton *addApp_;
    QMenu *menu_;
    FormSwitch *quietHours_;
    FormTimeField *from_, *until_;
    SegmentedPicker *mode_;
    QList<FormRow *> scheduleRows_;
    PopupPicker *focusLength_;
    FormSwitch *focusSofter_;
    QLabel *focusStatus_;
    QPushButton *stop_;
    BrandButton *start_;
};

} // namespace dorvali
