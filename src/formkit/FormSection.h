#pragma once
#include <QColor>
#include <QWidget>

class QLabel;
class QHBoxLayout;
class QVBoxLayout;

namespace dorvali {

class BadgeLabel;

// One row of a form section: a label on the left, content on the right (or
// one widget across the whole row). Hide a row to take it out of the
// section; the separators follow. Disable the row to dim and lock all of
// it, or only its content to leave the label as it is.
class FormRow : public QWidget {
    Q_OBJECT
public:
    FormRow(QWidget *label, QWidget *content, QWidget *parent = nullptr);
    QWidget *label() const { return label_; }
    QWidget *content() const { return content_; }
    // The label as a BadgeLabel, when it is one.
    BadgeLabel *badge() const;

protected:
    // A disabled row dims its label too (content dims itself).
    void changeEvent(QEvent *e) override;

private:
    QWidget *label_;
    QWidget *content_;
};

// A grouped section: an optional header above a rounded, translucent card of
// rows separated by hairlines, and an optional footer below.
class FormSection : public QWidget {
    Q_OBJECT
public:
    explicit FormSection(const QString &header = QString(), QWidget *parent = nullptr);

    // A labelled row. label and content may be null; content goes to the
    // right edge.
    FormRow *addRow(QWidget *label, QWidget *content = nullptr);
    // A row labelled with a BadgeLabel (title, symbol name, badge colour).
    FormRow *addRow(const QString &title, const QString &symbol, const QColor &color,
                    QWidget *content = nullptr);
    // A row holding one widget across its whole width.
    FormRow *addWideRow(QWidget *widget);
    // A labelled row put at a place among the rows (0 is the first).
    FormRow *insertRow(int index, QWidget *label, QWidget *content = nullptr);
    // Takes a row out and deletes it (later, so a row may remove itself).
    void removeRow(FormRow *row);
    // Footer: caption font, secondary colour, plain text, wrapped.
    QLabel *setFooter(const QString &text);
    // Footer made of any widget (the caption font and colour are set on it).
    void setFooterWidget(QWidget *widget);

    QLabel *header() const { return header_; }
    QLabel *footer() const { return footer_; }
    QList<FormRow *> rows() const;
    // Rows that are not hidden.
    QList<FormRow *> visibleRows() const;

private:
    class Card;
    QLabel *header_ = nullptr;
    QLabel *footer_ = nullptr;
    Card *card_;
    QVBoxLayout *cardLayout_;
    QVBoxLayout *outer_;
};

} // namespace dorvali
