#pragma once
#include <QAccessible>
#include <QString>

class QWidget;

namespace dorvali {

// What assistive technology sees of our own widgets. Qt lists every child
// widget to a screen reader; an empty accessible name still leaves an
// unnamed element in the tree. These two calls shape the tree instead.

// Leaves `widget` and everything in it out of the accessibility tree
// (decoration: Zub, badges that repeat a title).
void hideFromAccessibility(QWidget *widget);

// Makes `widget` one element with this role and name; its children are not
// listed (a row read as one sentence). The name may change later through
// QWidget::setAccessibleName.
void makeAccessibleElement(QWidget *widget, QAccessible::Role role, const QString &name);

} // namespace dorvali
