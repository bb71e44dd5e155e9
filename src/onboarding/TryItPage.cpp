/*
 * Builds the step where the user picks a keyboard and types to hear it. Input runs one way: a tile
 * or the sounds-off link changes the model, and the page redraws itself from the model's changed
 * signal, not from the click. refresh() brings the tiles, the current keyboard's card and the two
 * optional lines up to date, while refreshZub() handles the header figure alone. Typed text is
 * kept in the flow, so a page built later starts with it. The page also paints the field's
 * background, shadow and border beneath the transparent field.
 */
#include "onboarding/TryItPage.h"

#include "core/model/AppModel.h"
#include "core/sound/Keyboard.h"
#include "onboarding/OnboardingContext.h"
#include "onboarding/OnboardingFlow.h"
#include "onboarding/RoundedFont.h"
#include "shell/BrandTheme.h"
#include "shell/RingedToolButton.h"
#include "shell/KeyTile.h"
#include "shell/ShellActions.h"
#include "shell/TextStyle.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace dorvali {

// The current keyboard's keycap: its top colour's gradient with a band of
// the side colour along the bottom.
class KeySwatch : public QWidget {
public:
    explicit KeySwatch(QWidget *parent) : QWidget(parent) { setFixedSize(30, 30); }
    void setColors(const QColor &top, const QColor &side)
    {
        top_ = top;
        side_ = side;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(rect());
        const QPainterPath shape = brand::roundedRect(r, 9);
        p.fillPath(shape, brand::standardGradient(top_, r));
        // The band is a rounded rectangle at y 23 to 30 of the 30-pixel swatch; the clip holds it
        // inside the key's own corners.
        p.setClipPath(shape);
        p.fillPath(brand::roundedRect(QRectF(r.left(), r.bottom() - 7, r.width(), 7), 9), side_);
    }

private:
    QColor top_, side_;
};

namespace {

// Holds the field; the page paints its background and border (the shadow
// reaches beyond this widget) and repaints them when the focus moves.
class FieldFrame : public QWidget {
public:
    FieldFrame(QPlainTextEdit *field, QWidget *parent) : QWidget(parent), field_(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *o, QEvent *e) override
    {
        // update() just schedules a repaint, so the page's paintEvent() runs later and reads the
        // field's new focus. The event itself goes on to the field, as this filter does not
        // consume it.
        if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) && parentWidget())
            parentWidget()->update();
        return QWidget::eventFilter(o, e);
    }

private:
    QPlainTextEdit *field_;
};

} // namespace

Mood TryItPage::headerMood(Mood m)
{
    return m == Mood::sleepy || m == Mood::asleep ? Mood::happy : m;
}

// The model and the context are held by reference, also inside the handlers below, so both must
// outlive the page.
TryItPage::TryItPage(OnboardingContext &context, QWidget *parent) : CardPage(parent), context_(context)
{
    const TryItStrings s;
    AppModel &model = context.model;
    auto *column = vstack(this);

    // The header.
    auto *header = new QWidget(this);
    auto *headerRow = hstack(header, 16);
    zub_ = new ZubBox(context.clock, context.random, 84, header);
    zub_->setFixedWidth(80);
    headerRow->addWidget(zub_, 0, Qt::AlignBottom);
    auto *texts = new QWidget(header);
    auto *textColumn = vstack(texts, 4);
    granted_ = new SymbolText(QStringLiteral("checkmark.circle.fill"), QColor(0x34, 0xC7, 0x59), s.granted,
                              systemFont(10, QFont::DemiBold), QColor(0x28, 0xA7, 0x45), 4, texts);
    textColumn->addWidget(granted_);
    textColumn->addWidget(plainLabel(s.title, roundedFont(30, QFont::Bold), brand::ink(), texts));
    QLabel *caption = plainLabel(s.caption, systemFont(13), brand::inkSoft(), texts);
    caption->setWordWrap(true);
    textColumn->addWidget(caption);
    headerRow->addWidget(texts, 1, Qt::AlignBottom);
    column->addWidget(header);

    // The keyboard grid: the ten built-in keyboards, never "Mine".
    column->addSpacing(18);
    auto *grid = new CardSlot(18, this);
    auto *gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(10, 10, 10, 10);
    gridLayout->setHorizontalSpacing(6);
    gridLayout->setVerticalSpacing(6);
    const QList<Keyboard> &keyboards = Keyboard::all();
    for (int i = 0; i < keyboards.size(); ++i) {
        const Keyboard &k = keyboards.at(i);
        auto *tile = new KeyTile(k.name, brand::fromHex(k.topHex), brand::fromHex(k.sideHex),
                                 k.id == model.keyboardID(), QString(), grid);
        // The object name carries the keyboard's id, which refresh() compares with the model's to
        // mark the chosen tile.
        tile->setObjectName(k.id);
        tile->setAction([&model, k] { selectKeyboard(model, k); });
        // Five tiles a row: index 7 lands in row 1, column 2, both counted from 0.
        gridLayout->addWidget(tile, i / 5, i % 5);
        tiles_.append(tile);
    }
    for (int col = 0; col < 5; ++col)
        gridLayout->setColumnStretch(col, 1);
    column->addWidget(grid);

    // The current keyboard.
    column->addSpacing(10);
    auto *current = new CardSlot(16, this);
    auto *currentRow = hstack(current, 12);
    currentRow->setContentsMargins(14, 10, 14, 10);
    swatch_ = new KeySwatch(current);
    currentRow->addWidget(swatch_, 0, Qt::AlignVCenter);
    auto *names = new QWidget(current);
    auto *nameColumn = vstack(names, 1);
    name_ = plainLabel(QString(), roundedFont(13, QFont::Bold), brand::ink(), names);
    blurb_ = plainLabel(QString(), systemFont(12), brand::inkSoft(), names);
    blurb_->setWordWrap(true);
    nameColumn->addWidget(name_);
    nameColumn->addWidget(blurb_);
    currentRow->addWidget(names, 1);
    column->addWidget(current);

    // The field.
    field_ = new QPlainTextEdit(this);
    field_->setPlaceholderText(s.placeholder);
    field_->setFont(systemFont(15));
    field_->setFrameShape(QFrame::NoFrame);
    field_->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: #2B2340; }"));
    // The viewport must not fill itself, or it would cover the background that the page paints
    // behind it.
    field_->viewport()->setAutoFillBackground(false);
    field_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    field_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves the focus on instead of typing a tab, so the keyboard can leave the field.
    field_->setTabChangesFocus(true);
    const int lineHeight = QFontMetrics(field_->font()).lineSpacing();
    // Room for three lines plus the document's margin above and below: a line spacing of 18 and a
    // margin of 4 give 54 + 8 + 2 = 64.
    field_->setFixedHeight(3 * lineHeight + 2 * int(field_->document()->documentMargin()) + 2);
    // The stored text goes in before textChanged is connected, so restoring it does not write it
    // back to the flow.
    field_->setPlainText(context.flow.text);
    connect(field_, &QPlainTextEdit::textChanged, this,
            [this] { context_.flow.text = field_->toPlainText(); });
    auto *frame = new FieldFrame(field_, this);
    auto *frameLayout = vstack(frame);
    frameLayout->setContentsMargins(14, 14, 14, 14);
    frameLayout->addWidget(field_);
    column->addSpacing(10);
    column->addWidget(frame);
    fieldFrame_ = frame;

    // Sounds off: one click turns them on.
    auto *link = new RingedToolButton(this);
    link->setText(s.soundsOff);
    link->setAutoRaise(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFont(systemFont(10));
    link->setStyleSheet(QStringLiteral(
        "QToolButton { color: #8B6CF0; border: none; background: transparent; padding: 3px 6px; }"));
    // The link does not hide itself: refresh() does so when the model reports enabled as changed.
    connect(link, &QToolButton::clicked, this, [&model] { model.setEnabled(true); });
    soundsOff_ = link;
    column->addSpacing(6);
    column->addWidget(link, 0, Qt::AlignHCenter);
    column->addStretch(1);

    connect(&model, &AppModel::changed, this, [this](AppModel::Field f) {
        // Mood, tick and hat touch nothing but Zub, so they skip the tiles and labels that
        // refresh() would go through again.
        switch (f) {
        case AppModel::Field::keyboardID:
        case AppModel::Field::customSound:
        case AppModel::Field::enabled:
            refresh();
            break;
        case AppModel::Field::mood:
        case AppModel::Field::tick:
        case AppModel::Field::hat:
            refreshZub();
            break;
        default:
            break;
        }
    });
    connect(&context.flow, &OnboardingFlow::stateChanged, this, &TryItPage::refresh);
    // refresh() leaves Zub alone, so both calls are needed for a complete first picture.
    refresh();
    refreshZub();
}

void TryItPage::refresh()
{
    AppModel &model = context_.model;
    const Keyboard current = model.keyboard(model.keyboardID());
    // An id that matches no tile deselects them all; the card below still shows the keyboard the
    // model returned.
    for (KeyTile *tile : std::as_const(tiles_))
        tile->setSelected(tile->objectName() == model.keyboardID());
    swatch_->setColors(brand::fromHex(current.topHex), brand::fromHex(current.sideHex));
    name_->setText(current.name);
    blurb_->setText(current.blurb);
    granted_->setVisible(context_.flow.justGranted());
    soundsOff_->setVisible(!model.enabled());
    update();
}

void TryItPage::refreshZub()
{
    const AppModel &model = context_.model;
    zub_->setView(onboardingZub(headerMood(model.mood()), model.tick(), 0, 58, 0, model.hat()));
}

bool TryItPage::showsGrantedLine() const { return !granted_->isHidden(); }
QString TryItPage::currentName() const { return name_->text(); }

void TryItPage::paintEvent(QPaintEvent *e)
{
    CardPage::paintEvent(e);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool focused = field_->hasFocus();
    // The frame is a direct child of the page, so its geometry is already in the page's
    // coordinates.
    const QPainterPath shape = brand::roundedRect(QRectF(fieldFrame_->geometry()), 16);
    QColor shadow(0x5A, 0x3C, 0xA0);
    shadow.setAlphaF(0.1);
    brand::paintShadow(p, shape, shadow, 14, QPointF(0, 8));
    // More opaque with focus: 242 of 255 is about 95%, 179 about 70%.
    p.fillPath(shape, QColor(255, 255, 255, focused ? 242 : 179));
    if (focused)
        brand::strokeInside(p, shape, brand::lavender(), 2);
    else
        brand::strokeInside(p, shape, Qt::white, 1);
}

void TryItPage::showEvent(QShowEvent *e)
{
    CardPage::showEvent(e);
    // Each showing puts the cursor in the field, so typing works without a click first. The
    // resulting focus change also reaches FieldFrame, which has the border repainted.
    field_->setFocus(Qt::OtherFocusReason);
}

} // namespace dorvali
