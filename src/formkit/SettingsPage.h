#pragma once
#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace dorvali {

class FormSection;

// A settings page: the brand backdrop behind a scrolling column of grouped
// sections. Nothing opaque lies between the backdrop and the sections' cards.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    explicit SettingsPage(QWidget *parent = nullptr);
    // Appends a section (header may be empty).
    FormSection *addSection(const QString &header = QString());
    // Appends any widget to the column (a section made elsewhere, a card...).
    void addWidget(QWidget *widget);
    QVBoxLayout *column() const { return column_; }
    QScrollArea *scrollArea() const { return scroll_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QScrollArea *scroll_;
    QWidget *content_;
    QVBoxLayout *column_;
};

// A page that is not a form: the brand backdrop behind a plain, non-scrolling
// vertical stack inset by 24 points (the About page).
class BackdropPage : public QWidget {
    Q_OBJECT
public:
    explicit BackdropPage(QWidget *parent = nullptr);
    QVBoxLayout *stack() const { return stack_; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QVBoxLayout *stack_;
};

} // namespace dorvali
