#pragma once
#include <QWidget>

namespace dorvali {

// A frosted white card with a soft violet shadow, holding any content.
// Put the content in layout() (a QVBoxLayout is made); the widget keeps
// room around the card for the shadow.
class GlassCard : public QWidget {
    Q_OBJECT
public:
    explicit GlassCard(qreal radius = 16, bool highlighted = false, QWidget *parent = nullptr);
    qreal radius() const { return radius_; }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    QRectF cardRect() const;
    static QMargins shadowMargins() { return {18, 14, 18, 26}; }

    static void paint(QPainter &p, const QRectF &card, qreal radius, bool highlighted);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    void applyMargins();
    qreal radius_;
    bool highlighted_;
    int padding_ = 14;
};

} // namespace dorvali
