#include "stats/RecapSheet.h"

#include "core/model/AppModel.h"
#include "platform/Clock.h"
#include "platform/LogSink.h"
#include "formkit/ModelBinding.h"
#include "shell/BrandBackdrop.h"
#include "shell/BrandButton.h"
#include "shell/BrandTheme.h"
#include "shell/FocusRingOverlay.h"
#include "shell/TextStyle.h"
#include "stats/RecapCard.h"
#include "stats/RecapExport.h"
#include "stats/RecapStrings.h"
#include "stats/StatsText.h"

#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace dorvali {

namespace {

// The card at 0.8 of its size with a soft violet shadow, drawn from the
// model each time it paints.
class RecapPreview : public QWidget {
public:
    RecapPreview(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
    {
        setFixedSize(432, 432);
    }
    static constexpr qreal kScale = 432.0 / RecapCard::kSide;

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The card's own drawing, scaled: vector shapes and text at whatever
        // pixel density the painter has, as sharp as the exported image. (A
        // picture sized from the paint device's ratio came out at full size
        // in a real window, showing only its top-left corner.)
        QPainter p(this);
        p.scale(kScale, kScale);
        recapCardFor(model_).paint(p);
    }

private:
    AppModel &model_;
};

std::optional<QString> askWithDialog(QWidget *parent, const QString &name)
{
    QFileDialog *dialog = makeRecapSaveDialog(parent, name);
    std::optional<QString> chosen;
    if (dialog->exec() == QDialog::Accepted && !dialog->selectedFiles().isEmpty())
        chosen = dialog->selectedFiles().first();
    delete dialog;
    return chosen;
}

} // namespace

RecapSheet::RecapSheet(AppModel &model, QWidget *parent)
    : QDialog(parent, Qt::Sheet), model_(model), chooseSave_(askWithDialog)
{
    setObjectName(QStringLiteral("RecapSheet"));
    setWindowTitle(RecapStrings::windowTitle);
    setWindowModality(Qt::WindowModal);
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(24, 24, 24, 24);
    stack->setSpacing(16);
    preview_ = new RecapPreview(model, this);
    stack->addWidget(preview_, 0, Qt::AlignHCenter);

    auto *buttons = new QHBoxLayout;
    // Plain push buttons in the light look of the rest of the window.
    const QString plainStyle = QStringLiteral(
        "QPushButton { background: white; color: rgba(0,0,0,0.85); border: 1px solid rgba(60,60,67,0.22);"
        " border-radius: 7px; padding: 5px 16px; outline: none; }"
        "QPushButton:pressed { background: rgba(0,0,0,0.06); }");
    done_ = new QPushButton(RecapStrings::done, this);
    done_->setAutoDefault(false);
    copy_ = new QPushButton(RecapStrings::copyImage, this);
    copy_->setAutoDefault(false);
    save_ = new BrandButton(RecapStrings::saveImage, true, this);
    save_->setAutoDefault(false);
    for (QPushButton *b : {done_, copy_}) {
        b->setStyleSheet(plainStyle);
        b->setFont(styleFont(TextStyle::Body));
        b->setCursor(Qt::PointingHandCursor);
        addFocusRing(b, 7);
    }
    // The brand button keeps room for its shadow around its capsule (more
    // below than above); the plain buttons get the same room so that all
    // three stand centred on one line.
    auto *plainButtons = new QHBoxLayout;
    const QMargins room = BrandButton::shadowMargins();
    plainButtons->setContentsMargins(0, room.top(), 0, room.bottom());
    plainButtons->addWidget(done_);
    plainButtons->addStretch(1);
    plainButtons->addWidget(copy_);
    buttons->addLayout(plainButtons, 1);
    buttons->addWidget(save_);
    stack->addLayout(buttons);
    setFixedWidth(480);
    setFixedHeight(sizeHint().height());

    // Escape rejects the dialog like Done.
    connect(done_, &QPushButton::clicked, this, &QDialog::reject);
    connect(copy_, &QPushButton::clicked, this, &RecapSheet::copyImage);
    connect(save_, &QPushButton::clicked, this, &RecapSheet::saveImage);

    // The card follows the typing while the sheet is open.
    followModel(this, model,
                {AppModel::Field::history, AppModel::Field::tapsToday, AppModel::Field::countingDay,
                 AppModel::Field::totalTaps, AppModel::Field::records, AppModel::Field::hat,
                 AppModel::Field::seasonalOutfits, AppModel::Field::season, AppModel::Field::zubSkin,
                 AppModel::Field::keyboardID, AppModel::Field::customSound},
                [this] { preview_->update(); });
}

void RecapSheet::copyImage()
{
    const QByteArray png = recapCardFor(model_).png();
    if (png.isEmpty())
        return;
    copyRecapImage(*QGuiApplication::clipboard(), png);
    copied_ = true;
    copy_->setText(RecapStrings::copied);
}

void RecapSheet::saveImage()
{
    const QByteArray png = recapCardFor(model_).png();
    if (png.isEmpty())
        return;
    const auto path = chooseSave_(this, recapFileName(model_.services().clock->now()));
    if (!path || path->isEmpty())
        return;
    // A failed write is logged; the sheet stays as it is.
    saveRecapImage(recapImagePath(*path), png, *model_.services().log);
}

void RecapSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    BrandBackdrop::paint(p, rect());
    // The card's shadow falls on the sheet, outside the preview's own bounds.
    QColor shadow(0x5A, 0x3C, 0xA0);
    shadow.setAlphaF(0.18f);
    brand::paintShadow(p, brand::roundedRect(QRectF(preview_->geometry()), 36 * 0.8), shadow, 16,
                       QPointF(0, 8));
}

} // namespace dorvali
