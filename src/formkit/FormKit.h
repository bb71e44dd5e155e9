#pragma once
// The settings form kit: everything a settings page is made of.
//
// A page is a SettingsPage (the brand backdrop behind a scrolling column) or,
// for a page that is no form, a BackdropPage. Sections are added top to
// bottom; rows are added to a section:
//
//     auto *page = new SettingsPage(parent);
//     FormSection *s = page->addSection(QStringLiteral("Calls"));   // header, or none
//     auto *toggle = new FormSwitch(QStringLiteral("Go quiet…"));
//     s->addRow(QStringLiteral("Go quiet…"), QStringLiteral("mic.slash.fill"), Qt::red, toggle);
//     s->setFooter(QStringLiteral("During calls…"));
//
// A row is a BadgeLabel (title, symbol name, badge colour) or any label
// widget on the left, and its content on the right; addWideRow() takes one
// widget across the row. Hide a row (or a whole section) to take it out;
// the section's hairlines follow.
//
// Controls never write by themselves. Each has setValue(v), which only shows
// a value, and a signal edited(v), emitted only when the user changes it:
//     FormSwitch       bool    a switch
//     FormSlider       double  continuous; edited() on every value while
//                              dragged, editingFinished() when let go
//     FormStepper      qint64  value text + up/down; steps go to the next
//                              value on the grid (stepFrom), so an off-grid
//                              or out-of-range value moves onto it
//     SegmentedPicker  int     segment index, -1 none
//     PopupPicker      int     option index, -1 none (shows a text instead)
//     FormTimeField    int     minute of the day (hour × 60 + minute)
//
// A control is bound to a model value in one line (ModelBinding.h):
//
//     bind(toggle, model, AppModel::Field::quietOnCalls,
//          &AppModel::quietOnCalls, &AppModel::setQuietOnCalls);
//     bindChoice(picker, model, AppModel::Field::zubGlow,
//                QList<ZubGlow>{...}, &AppModel::zubGlow, &AppModel::setZubGlow);
//
// The control then shows the model's value now and after each change of that
// field, and calls the setter only on the user's action. Opening a page
// therefore never writes a preference, and a stored value no control can
// show (a volume of 3, a goal of 137) stays stored until the user acts.
// followModel(context, model, {fields...}, show) runs any other refresh
// (texts, rows that come and go, enabled states) the same way.
//
// Texts: keep each page's user-visible strings together in one struct of
// its own. Text from other programs goes through plainLabel() (plain text,
// never rich text), or ElidedLabel where it must not widen the form. roundedFont() is the brand's rounded typeface.
//
// A page is installed in its tab in SettingsPages.cpp, one call per tab:
// SettingsWindow::setPageFactory(tab, make) builds it when first needed
// (setPage(tab, page) installs a page already built).

#include "formkit/ElidedLabel.h"
#include "formkit/FormSection.h"
#include "formkit/FormSlider.h"
#include "formkit/FormStepper.h"
#include "formkit/FormSwitch.h"
#include "formkit/FormTimeField.h"
#include "formkit/ModelBinding.h"
#include "formkit/PopupPicker.h"
#include "formkit/RoundedFont.h"
#include "formkit/SegmentedPicker.h"
#include "formkit/SettingsPage.h"
#include "shell/BrandTheme.h"
#include "shell/IconBadge.h"
#include "shell/TextStyle.h"
