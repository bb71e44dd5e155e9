#pragma once
#include <QAbstractButton>
#include <QList>
#include <QWidget>

namespace dorvali {

class AppModel;

// One special noise in the Sounds tab: its blob (ringed when chosen) over
// its name. The whole cell is the button.
class NoiseCell : public QAbstractButton {
    Q_OBJECT
public:
    NoiseCell(const QString &id, const QString &name, const QColor &color,
              QWidget *parent = nullptr);
    QString id() const { return id_; }
    QString name() const { return name_; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;
    void nextCheckState() override {}
    bool hitButton(const QPoint &pos) const override { return rect().contains(pos); }

private:
    QString id_, name_;
    QColor color_;
    bool selected_ = false;
};

// The six special noises side by side, sharing the row equally. A click
// chooses the noise and plays it once.
class NoiseRow : public QWidget {
    Q_OBJECT
public:
    explicit NoiseRow(AppModel &model, QWidget *parent = nullptr);
    const QList<NoiseCell *> &cells() const { return cells_; }
    NoiseCell *cell(const QString &id) const;
    void refresh();

private:
    AppModel &model_;
    QList<NoiseCell *> cells_;
};

} // namespace dorvali
