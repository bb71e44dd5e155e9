#pragma once
#include <QComboBox>

namespace dorvali {

// A pop-up menu picker. Options are added with addOption() (and
// addSeparator()); value() is the index of an option, not of a menu row.
// setValue() only shows a selection; -1 shows `noneText` (the stored value
// as text, for a value no option stands for) with no option selected.
// edited() is emitted with the option's index when the user chooses one.
class PopupPicker : public QComboBox {
    Q_OBJECT
public:
    using value_type = int;
    explicit PopupPicker(QWidget *parent = nullptr);
    void addOption(const QString &text);
    void addSeparator();
    int optionCount() const { return options_; }
    QString optionText(int option) const;
    int value() const;
    void setValue(int option, const QString &noneText = QString());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void edited(int option);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    int rowOf(int option) const;
    int options_ = 0;
};

} // namespace dorvali
