#pragma once
#include <QWidget>

namespace dorvali {

class AppModel;
class ZubWidget;

// The Zub tab's live preview: Zub at 70 pt, happy, wearing the worn hat in
// the model's palette and glow, squashing on every key press, on a 110 × 104
// card that is dark while the glow is on and white at 60 % otherwise.
// Hidden from accessibility tools.
class ZubPreviewCard : public QWidget {
    Q_OBJECT
public:
    explicit ZubPreviewCard(AppModel &model, QWidget *parent = nullptr);
    ZubWidget *zub() const { return zub_; }
    QColor backing() const;
    void refresh();
    QSize sizeHint() const override { return {110, 104}; }

protected:
    void paintEvent(QPaintEvent *) override;

private:
    AppModel &model_;
    ZubWidget *zub_;
    int shownTick_ = 0;
};

} // namespace dorvali
