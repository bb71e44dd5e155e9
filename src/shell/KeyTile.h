#pragma once
#include <QAbstractButton>
#include <QColor>
#include <functional>

namespace dorvali {

class SpringValue;

// A selectable tile showing one keyboard sound: a small two-coloured keycap
// with the keyboard's name under it. Stretches to the width it is given.
// Clicking anywhere on it emits clicked() and runs the action.
class KeyTile : public QAbstractButton {
    Q_OBJECT
public:
    KeyTile(const QString &name, const QColor &top, const QColor &side, bool selected,
            const QString &badge = QString(), QWidget *parent = nullptr);

    QString name() const { return name_; }
    QColor topColor() const { return top_; }
    QColor sideColor() const { return side_; }
    bool isSelected() const { return selected_; }
    QString badge() const { return badge_; }
    bool isHovering() const { return hovering_; }
    // 0 at rest, 1 fully hovered (follows the hover state like a spring).
    double hoverAmount() const;
    // How far the keycap is raised now, in pixels.
    double lift() const;

    void setSelected(bool selected);
    void setColors(const QColor &top, const QColor &side);
    void setAction(std::function<void()> action) { action_ = std::move(action); }
    // Sets the hover state as the pointer would.
    void setHovering(bool hovering, bool animated = true);

    // The name as drawn: its font, the factor it is shrunk by to fit the
    // width less a small margin (down to 0.85), the factor it is then
    // narrowed by (down to 0.85) and its text (cut with an ellipsis when even
    // that is too wide).
    QFont nameFont() const;
    double nameScale() const;
    double nameCondense() const;
    QString shownName() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void nextCheckState() override {}
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QFont baseNameFont() const;
    qreal nameRoom() const;
    QString name_;
    QColor top_, side_;
    bool selected_;
    QString badge_;
    bool hovering_ = false;
    SpringValue *hover_;
    std::function<void()> action_;
};

} // namespace dorvali
