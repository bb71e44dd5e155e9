#pragma once
#include <QWidget>

class QSlider;

namespace dorvali {

class SymbolIcon;

// A continuous slider over [minimum, maximum] with an optional symbol at
// each end. setValue() only shows a value (one outside the range shows at the
// nearest end and is kept as it is); edited() reports every value the user
// moves it to (dragging, keys, clicks on the track), editingFinished() the
// value when the user lets go.
class FormSlider : public QWidget {
    Q_OBJECT
public:
    using value_type = double;
    FormSlider(double minimum, double maximum, QWidget *parent = nullptr);
    // Symbols drawn before and after the track (empty name: none).
    void setSymbols(const QString &minName, qreal minPointSize, const QString &maxName,
                    qreal maxPointSize);
    void setTrackWidth(int maximumWidth);
    double value() const { return value_; }
    void setValue(double v);
    QSlider *slider() const { return slider_; }

signals:
    void edited(double value);
    void editingFinished(double value);

private:
    int toTicks(double v) const;
    double fromTicks(int ticks) const;

    double min_, max_;
    double value_ = 0;
    bool showing_ = false; // setValue in progress: not the user
    QSlider *slider_;
    SymbolIcon *minIcon_ = nullptr;
    SymbolIcon *maxIcon_ = nullptr;
};

} // namespace dorvali
