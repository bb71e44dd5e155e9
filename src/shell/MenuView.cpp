#include "shell/MenuView.h"
#include "shell/ViewRefresh.h"

#include "core/Levels.h"
#include "core/model/AppModel.h"
#include "core/sound/Keyboard.h"
#include "core/sound/Noise.h"
#include "core/sound/NoiseBinding.h"
#include "mascot/KeycapShape.h"
#include "mascot/ZubView.h"
#include "mascot/ZubWidget.h"
#include "platform/Clock.h"
#include "shell/BrandButton.h"
#include "shell/BrandSlider.h"
#include "shell/FocusRingOverlay.h"
#include "shell/RingedToolButton.h"
#include "shell/FittedLabel.h"
#include "shell/FocusLengthButton.h"
#include "shell/BrandTheme.h"
#include "shell/GoalRing.h"
#include "shell/IconBadge.h"
#include "shell/KeyTile.h"
#include "shell/LevelBar.h"
#include "shell/MenuBarIcon.h"
#include "shell/NoiseBlob.h"
#include "shell/ShellActions.h"
#include "shell/Stacks.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"
#include "shell/ToggleSwitch.h"
#include "shell/WheelNeedsFocus.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace dorvali {

namespace {

// A widget that paints a rounded background (and optional border) behind its layout.
class RoundedPanel : public QWidget {
public:
    RoundedPanel(const QColor &fill, const QColor &border, qreal radius, QWidget *parent = nullptr)
        : QWidget(parent), fill_(fill), border_(border), radius_(radius)
    {
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPainterPath shape = brand::roundedRect(QRectF(rect()), radius_);
        p.fillPath(shape, fill_);
        if (border_.alpha() > 0)
            brand::strokeInside(p, shape, border_, 0.5);
    }

private:
    QColor fill_, border_;
    qreal radius_;
};

QToolButton *symbolButton(const QString &symbol, const QString &tooltip, const QString &accessible,
                          QWidget *parent)
{
    auto *b = new RingedToolButton(parent);
    b->setAutoRaise(true);
    b->setToolTip(tooltip);
    b->setAccessibleName(accessible);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(26, 24);
    auto *icon = new SymbolIcon(symbol, 15, brand::secondaryLabel(), b);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    icon->setGeometry(QRect(QPoint(0, 0), b->size()));
    return b;
}

// The settings window's own slider, so that a key moves both the same step.
QSlider *unitSlider(QWidget *parent)
{
    auto *s = new BrandSlider(parent);
    s->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return s;
}

} // namespace

// ---- noise tile ----

NoiseTile::NoiseTile(const QString &id, const QString &name, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), id_(id), color_(color)
{
    setCheckable(true);
    setToolTip(name);
    setAccessibleName(name);
    setFixedSize(30, 30);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
}

void NoiseTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    NoiseBlob::paint(p, QRectF(3, 3, 24, 24), color_);
    if (isChecked()) {
        p.setPen(QPen(brand::accent(), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QRectF(1, 1, 28, 28));
    }
    if (hasFocus())
        brand::paintFocusRingInside(p, rect(), 9);
}

// ---- the view ----

MenuView::MenuView(AppModel &model, QWidget *parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("MenuView"));
    setFixedWidth(360);
    build();
    refresh();
    using F = AppModel::Field;
    // What the popover shows; lastPan, wpm, records and the rest never reach it.
    const FieldSet shown{F::tapsToday,     F::totalTaps,   F::dailyGoal,     F::history,
                         F::countingDay,   F::tick,        F::mood,          F::look,
                         F::season,        F::hat,         F::ownedHats,     F::seasonalOutfits,
                         F::zubSkin,       F::enabled,     F::hasPermission, F::quietReason,
                         F::volume,        F::keyboardID,  F::customSound,   F::frontApp,
                         F::appRules,      F::noiseID,     F::noiseBinding,  F::showZub,
                         F::zubScale,      F::focus,       F::focusLabel,    F::focusMinutes};
    // What typing moves is gathered and shown once a frame while the popover
    // is open, and left for its next opening while it is closed (the keys
    // typed meanwhile do not bounce the buddy then). The rest follows the
    // user's own actions and is shown at once.
    typing_ = new ViewRefresh(this, [this] { showTyping(); });
    model_.observe(this, shown, [this](AppModel::Field f) {
        if (kTypingFields.contains(f)) {
            if (f == AppModel::Field::tick && !isVisible())
                return;
            typingPending_ |= FieldSet{f};
            typing_->request();
            return;
        }
        QElapsedTimer work;
        work.start();
        onModelChanged(f);
        changeWork_ += work.nsecsElapsed();
    });
}

void MenuView::showTyping()
{
    QElapsedTimer work;
    work.start();
    const FieldSet pending = typingPending_;
    typingPending_ = FieldSet();
    using F = AppModel::Field;
    // One pass for the counters whichever of them moved.
    if (pending.contains(F::history) || pending.contains(F::countingDay))
        refreshCounters(F::history);
    else if (pending.contains(F::tapsToday))
        refreshCounters(F::tapsToday);
    if (pending.contains(F::totalTaps))
        refreshCounters(F::totalTaps);
    if (pending.contains(F::mood) || pending.contains(F::look))
        refreshZub();
    if (pending.contains(F::tick))
        onModelChanged(F::tick);
    changeWork_ += work.nsecsElapsed();
}

void MenuView::build()
{
    auto *col = new QVBoxLayout(this);
    col->setContentsMargins(16, 16, 16, 16);
    col->setSpacing(14);
    col->addWidget(buildHeader());
    col->addWidget(banner_ = buildBanner());
    col->addWidget(quiet_ = buildQuietReason());
    col->addWidget(volumeRow_ = buildVolumeRow());
    col->addWidget(buildKeyboardSection());
    col->addWidget(buildNoiseSection());
    col->addWidget(buildBuddyRow());
    col->addWidget(buildFocusRow());
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFixedHeight(1);
    divider->setStyleSheet(QStringLiteral("background: rgba(60,60,67,0.18); border: none;"));
    col->addWidget(divider);
    col->addWidget(buildFooter());

    auto *settingsAction = new QAction(this);
    settingsAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Comma));
    settingsAction->setShortcutContext(Qt::WindowShortcut);
    connect(settingsAction, &QAction::triggered, this, &MenuView::openSettingsWindow);
    addAction(settingsAction);
    auto *quitAction = new QAction(this);
    quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitAction->setShortcutContext(Qt::WindowShortcut);
    connect(quitAction, &QAction::triggered, this, [this] {
        if (quit)
            quit();
    });
    addAction(quitAction);
}

QWidget *MenuView::buildHeader()
{
    auto *header = new QWidget(this);
    auto *l = hstack(header, 12);

    // The buddy's 48 x 46 frame holds its place in the row; the live buddy
    // itself lies over it, a little larger, so that its hats, extras and
    // shadows reach past the frame instead of being cut (see placeZub).
    zubSlot_ = new QWidget(header);
    zubSlot_->setFixedSize(48, 46);
    zubSlot_->setAttribute(Qt::WA_TransparentForMouseEvents);
    zubSlot_->installEventFilter(this);
    header->installEventFilter(this);
    const AppServices &services = model_.services();
    headerZub_ = new ZubWidget(*services.clock, *services.random, this);
    headerZub_->setObjectName(QStringLiteral("headerZub"));
    zubView_ = headerZub_;
    zubView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    zubView_->setAccessibleName(QString());
    l->addWidget(zubSlot_, 0, Qt::AlignVCenter);

    auto *titleBlock = new QWidget(header);
    auto *tb = vstack(titleBlock, 3);

    auto *titleLine = new QWidget(titleBlock);
    auto *tl = hstack(titleLine, 6);
    tl->addWidget(plainLabel(QStringLiteral("Dorvali"), roundedStyleFont(TextStyle::Headline),
                             brand::primaryLabel(), titleLine));
    levelPill_ = new LevelPill(titleLine);
    tl->addWidget(levelPill_, 0, Qt::AlignVCenter);
    streak_ = new QWidget(titleLine);
    auto *sl = hstack(streak_, 2);
    streakText_ = plainLabel(QString(), styleFont(TextStyle::Caption2, QFont::DemiBold),
                             brand::systemOrange(), streak_);
    sl->addWidget(streakText_);
    sl->addWidget(new SymbolIcon(QStringLiteral("flame.fill"), 10, brand::systemOrange(), streak_));
    tl->addWidget(streak_, 0, Qt::AlignVCenter);
    tl->addStretch(1);
    tb->addWidget(titleLine);

    goalLine_ = new QWidget(titleBlock);
    auto *gl = hstack(goalLine_, 5);
    ring_ = new GoalRing(goalLine_);
    ring_->setFixedSize(11, 11);
    gl->addWidget(ring_, 0, Qt::AlignVCenter);
    QFont mono = styleFont(TextStyle::Caption);
    goalText_ = plainLabel(QString(), mono, brand::secondaryLabel(), goalLine_);
    gl->addWidget(goalText_);
    gl->addStretch(1);
    tb->addWidget(goalLine_);

    levelBar_ = new LevelBar(titleBlock);
    tb->addWidget(levelBar_);
    l->addWidget(titleBlock, 0, Qt::AlignVCenter);

    l->addStretch(1);
    soundsSwitch_ = new ToggleSwitch(QStringLiteral("Sounds"), header);
    connect(soundsSwitch_, &QAbstractButton::clicked, this,
            [this](bool on) { model_.setEnabled(on); });
    l->addWidget(soundsSwitch_, 0, Qt::AlignVCenter);
    return header;
}

QWidget *MenuView::buildBanner()
{
    QColor fill = brand::systemOrange();
    fill.setAlphaF(0.1);
    QColor border = brand::systemOrange();
    border.setAlphaF(0.25);
    auto *banner = new RoundedPanel(fill, border, 12, this);
    // The button's widget reaches past its capsule to leave room for the
    // shadow; that room is taken out of the gaps around it, so the capsule
    // lines up with the texts and keeps the banner's 12 pt padding and the
    // column's 6 pt spacing.
    const QMargins shadow = BrandButton::shadowMargins();
    auto *l = hstack(banner, 10 - shadow.left());
    l->setContentsMargins(12, 12, 12, std::max(0, 12 - shadow.bottom()));
    l->addWidget(new IconBadge(QStringLiteral("keyboard.badge.ellipsis"), brand::systemOrange(),
                               banner),
                 0, Qt::AlignTop);
    auto *text = new QWidget(banner);
    auto *c = vstack(text, 0);
    auto *title = plainLabel(QStringLiteral("Allow Keyboard Access"),
                             styleFont(TextStyle::Subheadline, QFont::DemiBold),
                             brand::primaryLabel(), text);
    title->setContentsMargins(shadow.left(), 0, 0, 0);
    c->addWidget(title);
    c->addSpacing(6);
    auto *detail = plainLabel(
        QStringLiteral("Dorvali only learns that a key went down, never what you type."),
        styleFont(TextStyle::Caption), brand::secondaryLabel(), text);
    detail->setContentsMargins(shadow.left(), 0, 0, 0);
    detail->setWordWrap(true);
    c->addWidget(detail);
    c->addSpacing(std::max(0, 6 - shadow.top()));
    // X11 has no permission to grant: the button opens the help page about
    // keyboard access (the input group on Wayland and consoles).
    auto *open = new BrandButton(QStringLiteral("Open Keyboard Access Help\u2026"), true, text);
    open->setObjectName(QStringLiteral("openPermissionSettings"));
    connect(open, &QAbstractButton::clicked, this, [this] { model_.requestPermission(); });
    c->addWidget(open, 0, Qt::AlignLeft);
    l->addWidget(text, 1);
    return banner;
}

QWidget *MenuView::buildQuietReason()
{
    QColor fill = brand::violet();
    fill.setAlphaF(0.1);
    auto *panel = new RoundedPanel(fill, Qt::transparent, 9, this);
    auto *l = hstack(panel, 5);
    l->setContentsMargins(10, 6, 10, 6);
    l->addWidget(new SymbolIcon(QStringLiteral("moon.fill"), 10, brand::violet(), panel));
    // Names of other programs appear here: shown as plain text only, on up
    // to two lines, the second cut with an ellipsis when even that is short.
    quietText_ = new FittedLabel(2, panel);
    quietText_->setFont(styleFont(TextStyle::Caption, QFont::DemiBold));
    setTextColor(quietText_, brand::violet());
    l->addWidget(quietText_, 1);
    l->setAlignment(quietText_, Qt::AlignVCenter);
    return panel;
}

QWidget *MenuView::buildVolumeRow()
{
    auto *w = new QWidget(this);
    auto *l = hstack(w, 8);
    auto *low = new SymbolIcon(QStringLiteral("speaker.fill"), 11, brand::secondaryLabel(), w);
    auto *high =
        new SymbolIcon(QStringLiteral("speaker.wave.3.fill"), 11, brand::secondaryLabel(), w);
    volume_ = unitSlider(w);
    volume_->setAccessibleName(QStringLiteral("Volume"));
    connect(volume_, &QSlider::valueChanged, this,
            [this](int v) { model_.setVolume(double(v) / BrandSlider::ticks); });
    l->addWidget(low);
    l->addWidget(volume_, 1);
    l->addWidget(high);
    w->setGraphicsEffect(new QGraphicsOpacityEffect(w));
    return w;
}

QWidget *MenuView::sectionHeader(const QString &title, QLabel **caption)
{
    auto *w = new QWidget(this);
    auto *l = hstack(w, 8);
    l->addWidget(plainLabel(title, styleFont(TextStyle::Caption, QFont::DemiBold),
                            brand::secondaryLabel(), w));
    l->addStretch(1);
    if (caption) {
        *caption = plainLabel(QString(), styleFont(TextStyle::Caption), brand::tertiaryLabel(), w);
        l->addWidget(*caption);
    }
    return w;
}

QWidget *MenuView::buildKeyboardSection()
{
    auto *w = new QWidget(this);
    auto *c = vstack(w, 7);
    c->addWidget(sectionHeader(QStringLiteral("Keyboard"), &keyboardCaption_));
    auto *gridHost = new QWidget(w);
    auto *grid = new QGridLayout(gridHost);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(4);
    for (int col = 0; col < 6; ++col)
        grid->setColumnStretch(col, 1);
    const QList<Keyboard> keyboards = model_.allKeyboards();
    for (int i = 0; i < keyboards.size(); ++i) {
        const Keyboard &k = keyboards.at(i);
        auto *tile = new KeyTile(k.name, brand::fromHex(k.topHex), brand::fromHex(k.sideHex),
                                 k.id == model_.keyboardID(),
                                 k.id == QLatin1String("custom")
                                     ? QStringLiteral("slider.horizontal.3")
                                     : QString(),
                                 gridHost);
        tile->setObjectName(k.id);
        const QString id = k.id;
        tile->setAction([this, id] { selectKeyboard(model_, model_.keyboard(id)); });
        grid->addWidget(tile, i / 6, i % 6);
        tiles_.append(tile);
    }
    c->addWidget(gridHost);
    return w;
}

QWidget *MenuView::buildNoiseSection()
{
    auto *w = new QWidget(this);
    auto *c = vstack(w, 7);
    c->addWidget(sectionHeader(QStringLiteral("Special noise"), nullptr));
    auto *tilesRow = new QWidget(w);
    auto *r = hstack(tilesRow, 8);
    for (const Noise &n : Noise::all()) {
        auto *tile = new NoiseTile(n.id, n.name, brand::fromHex(n.color), tilesRow);
        const QString id = n.id;
        connect(tile, &QAbstractButton::clicked, this,
                [this, id] { selectNoise(model_, Noise::named(id)); });
        r->addWidget(tile);
        noiseTiles_.append(tile);
    }
    r->addStretch(1);
    binding_ = new QComboBox(tilesRow);
    binding_->setAccessibleName(QStringLiteral("Plays on"));
    binding_->setToolTip(QStringLiteral("Which key plays the special noise"));
    binding_->setFont(styleFont(TextStyle::Caption));
    binding_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    for (NoiseBinding b : allNoiseBindings)
        binding_->addItem(noiseBindingLabel(b), int(b));
    addFocusRing(binding_);
    wheelNeedsFocus(binding_);
    connect(binding_, &QComboBox::activated, this, [this](int index) {
        model_.setNoiseBinding(NoiseBinding(binding_->itemData(index).toInt()));
    });
    r->addWidget(binding_);
    c->addWidget(tilesRow);
    noiseCaption_ = new QLabel(w);
    noiseCaption_->setTextFormat(Qt::RichText);
    noiseCaption_->setFont(styleFont(TextStyle::Caption));
    noiseCaption_->setWordWrap(true);
    setTextColor(noiseCaption_, brand::secondaryLabel());
    c->addWidget(noiseCaption_);
    return w;
}

QWidget *MenuView::buildBuddyRow()
{
    auto *w = new QWidget(this);
    auto *l = hstack(w, 10);
    auto *label = new QWidget(w);
    auto *ll = hstack(label, 5);
    ll->addWidget(new SymbolIcon(QStringLiteral("face.smiling"), 12, brand::primaryLabel(), label));
    ll->addWidget(plainLabel(QStringLiteral("Show Zub"), styleFont(TextStyle::Callout),
                             brand::primaryLabel(), label));
    l->addWidget(label);
    showZub_ = new ToggleSwitch(QStringLiteral("Show Zub"), w);
    connect(showZub_, &QAbstractButton::clicked, this, [this](bool on) { model_.setShowZub(on); });
    l->addWidget(showZub_);
    l->addSpacing(8);
    l->addStretch(1);

    sizeControl_ = new QWidget(w);
    sizeControl_->setFixedWidth(120);
    sizeControl_->setToolTip(QStringLiteral("Zub size"));
    auto *sc = hstack(sizeControl_, 5);
    sc->addWidget(new SymbolIcon(QStringLiteral("face.smiling"), 9, brand::secondaryLabel(),
                                 sizeControl_));
    size_ = unitSlider(sizeControl_);
    size_->setAccessibleName(QStringLiteral("Zub size"));
    connect(size_, &QSlider::valueChanged, this,
            [this](int v) { model_.setZubScale(0.5 + double(v) / BrandSlider::ticks); });
    sc->addWidget(size_, 1);
    sc->addWidget(new SymbolIcon(QStringLiteral("face.smiling"), 14, brand::secondaryLabel(),
                                 sizeControl_));
    auto *fade = new QGraphicsOpacityEffect(sizeControl_);
    sizeControl_->setGraphicsEffect(fade);
    l->addWidget(sizeControl_);
    return w;
}

QWidget *MenuView::buildFocusRow()
{
    auto *w = new QWidget(this);
    auto *l = hstack(w, 8);
    l->addWidget(new SymbolIcon(QStringLiteral("timer"), 13, QColor(122, 90, 240), w));

    focusRunning_ = new QWidget(w);
    auto *rl = hstack(focusRunning_, 8);
    QFont callout = styleFont(TextStyle::Callout);
    focusText_ = plainLabel(QString(), callout, brand::primaryLabel(), focusRunning_);
    rl->addWidget(focusText_);
    rl->addStretch(1);
    stop_ = new QPushButton(focusRunning_);
    stop_->setFont(styleFont(TextStyle::Caption));
    stop_->setDefault(true);
    stop_->setFixedHeight(22);
    stop_->setMinimumWidth(52);
    addFocusRing(stop_, 5);
    connect(stop_, &QPushButton::clicked, this, [this] { stopFocus(model_); });
    rl->addWidget(stop_);
    l->addWidget(focusRunning_, 1);

    focusIdle_ = new QWidget(w);
    auto *il = hstack(focusIdle_, 6);
    il->addWidget(plainLabel(QStringLiteral("Focus"), styleFont(TextStyle::Callout),
                             brand::primaryLabel(), focusIdle_));
    il->addStretch(1);
    for (int minutes : AppModel::focusLengths) {
        auto *b = new FocusLengthButton(minutes, focusIdle_);
        b->setFont(styleFont(TextStyle::Caption));
        b->setFixedSize(40, 22);
        connect(b, &QPushButton::clicked, this, [this, minutes] { model_.startFocus(minutes); });
        il->addWidget(b);
        focusButtons_.append(b);
    }
    l->addWidget(focusIdle_, 1);
    return w;
}

QWidget *MenuView::buildFooter()
{
    auto *w = new QWidget(this);
    auto *l = hstack(w, 8);
    l->addStretch(1);
    gear_ = symbolButton(QStringLiteral("gearshape"), QStringLiteral("Settings\u2026 (Ctrl+,)"),
                         QStringLiteral("Settings"), w);
    connect(gear_, &QToolButton::clicked, this, &MenuView::openSettingsWindow);
    power_ = symbolButton(QStringLiteral("power"), QStringLiteral("Quit Dorvali (Ctrl+Q)"),
                          QStringLiteral("Quit Dorvali"), w);
    connect(power_, &QToolButton::clicked, this, [this] {
        if (quit)
            quit();
    });
    l->addWidget(gear_);
    l->addWidget(power_);
    return w;
}

void MenuView::placeZub()
{
    if (!zubView_)
        return;
    // Centred on the 48 x 46 frame, at the size the buddy asks for.
    const QSize size = zubView_->sizeHint().expandedTo(zubSlot_->size());
    const QPoint centre = zubSlot_->mapTo(this, zubSlot_->rect().center());
    QRect r(QPoint(0, 0), size);
    r.moveCenter(centre);
    zubView_->setGeometry(r);
    zubView_->raise();
}

bool MenuView::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
        placeZub();
    return QWidget::eventFilter(watched, event);
}

void MenuView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The pointer leaves with the popover: no tile stays lit for the next open.
    for (KeyTile *tile : std::as_const(tiles_))
        tile->setHovering(false, false);
}

void MenuView::openSettingsWindow()
{
    if (dismiss)
        dismiss();
    if (openSettings)
        openSettings();
    QTimer::singleShot(150, qApp, &MenuView::raiseSettingsWindow);
}

void MenuView::raiseSettingsWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName().contains(QLatin1String("Settings")) ||
            w->windowTitle().contains(QLatin1String("Settings"))) {
            w->raise();
            w->activateWindow();
            return;
        }
    }
}

void MenuView::onModelChanged(AppModel::Field field)
{
    using F = AppModel::Field;
    switch (field) {
    case F::tapsToday:
    case F::totalTaps:
    case F::dailyGoal:
    case F::history:
    case F::countingDay:
        refreshCounters(field);
        return;
    case F::tick:
        // The key press alone: the buddy bounces, nothing else of it changed.
        if (headerZub_) {
            ZubView view = headerZub_->view();
            view.tick = int(model_.tick());
            headerZub_->setView(view);
        } else if (zubView_) {
            zubView_->update();
        }
        return;
    case F::mood:
    case F::look:
    case F::season:
    case F::hat:
    case F::ownedHats:
    case F::seasonalOutfits:
    case F::zubSkin:
        refreshZub();
        return;
    case F::enabled:
        refreshSounds();
        return;
    case F::hasPermission:
        refreshBanner();
        return;
    case F::quietReason:
        refreshQuietReason();
        return;
    case F::volume:
        refreshVolume();
        return;
    case F::keyboardID:
    case F::customSound:
        refreshKeyboards();
        refreshZub(); // the buddy may wear the keyboard's colours
        return;
    case F::frontApp:
    case F::appRules:
        refreshKeyboards();
        return;
    case F::noiseID:
    case F::noiseBinding:
        refreshNoise();
        return;
    case F::showZub:
    case F::zubScale:
        refreshBuddyRow();
        return;
    case F::focus:
    case F::focusLabel:
    case F::focusMinutes:
        refreshFocus();
        return;
    default:
        return; // nothing shown here depends on it
    }
}

void MenuView::refresh()
{
    ++fullRefreshes_;
    typingPending_ = FieldSet(); // read below, and a tick only bounces an open popover
    refreshCounters(std::nullopt);
    refreshSounds();
    refreshZub();
    refreshBanner();
    refreshQuietReason();
    refreshVolume();
    refreshKeyboards();
    refreshNoise();
    refreshBuddyRow();
    refreshFocus();
}

void MenuView::refreshCounters(std::optional<AppModel::Field> field)
{
    using F = AppModel::Field;
    const bool all = !field.has_value();
    if (all || field == F::totalTaps) {
        const int level = levelForTaps(model_.totalTaps());
        levelBar_->setValue(model_.levelProgress());
        if (level != shownLevel_) {
            shownLevel_ = level;
            levelPill_->setText(QStringLiteral("Lv %1").arg(level));
            levelBar_->setAccessibleName(QStringLiteral("Progress to level %1").arg(level + 1));
            if (!all)
                refreshZub(); // a new level may make a hat wearable
        }
        if (!all)
            return;
    }
    // The streak reads the history; while typing it can only change when
    // today's count passes 100, so it is not recounted on every tap above it.
    const qint64 taps = model_.tapsToday();
    if (field != F::tapsToday || std::min(taps, streakTaps_) < 100) {
        const qint64 streak = model_.currentStreak();
        streak_->setVisible(streak >= 1);
        streakText_->setText(QString::number(streak));
        streak_->setToolTip(QStringLiteral("%1-day streak").arg(streak));
    }
    streakTaps_ = taps;
    const qint64 goal = model_.dailyGoal();
    const double ratio = double(taps) / double(std::max<qint64>(1, goal));
    ring_->setProgress(std::min(1.0, ratio));
    const QLocale &locale = model_.services().locale;
    goalText_->setText(QStringLiteral("%1 / %2 today")
                           .arg(locale.toString(taps), locale.toString(goal)));
    const bool reached = ratio >= 1;
    if (reached != goalReachedShown_ || all) {
        goalReachedShown_ = reached;
        goalLine_->setToolTip(reached ? QStringLiteral("Daily goal reached!")
                                      : QStringLiteral("Daily goal"));
    }
}

void MenuView::refreshZub()
{
    if (!headerZub_) {
        if (zubView_)
            zubView_->update();
        return;
    }
    // The tick stays as shown: only a key press seen while open bounces it.
    ZubView view(model_.mood(), headerZub_->view().tick, 0, 34);
    view.lean = 0;
    view.hat = model_.wornHat();
    view.part = ZubView::Part::whole;
    view.palette = model_.palette();
    if (const auto look = model_.look())
        view.look = QPointF(look->width(), look->height());
    view.glow = false;
    view.season = model_.season();
    view.pillText.reset();
    view.showsPill = false;
    headerZub_->setView(view);
}

void MenuView::refreshSounds()
{
    soundsSwitch_->setChecked(model_.enabled());
    soundsSwitch_->setToolTip(model_.enabled() ? QStringLiteral("Turn sounds off")
                                               : QStringLiteral("Turn sounds on"));
    volumeRow_->setEnabled(model_.enabled());
    static_cast<QGraphicsOpacityEffect *>(volumeRow_->graphicsEffect())
        ->setOpacity(model_.enabled() ? 1.0 : 0.45);
}

void MenuView::refreshBanner() { banner_->setVisible(!model_.hasPermission()); }

void MenuView::refreshQuietReason()
{
    const auto reason = model_.quietReason();
    quiet_->setVisible(reason.has_value());
    quietText_->setFullText(reason.value_or(QString()));
}

void MenuView::refreshVolume()
{
    const QSignalBlocker block(volume_);
    volume_->setValue(int(std::lround(std::clamp(model_.volume(), 0.0, 1.0) * BrandSlider::ticks)));
}

void MenuView::refreshKeyboards()
{
    const Keyboard inEffect = model_.currentKeyboard();
    if (inEffect.id != model_.keyboardID())
        keyboardCaption_->setText(inEffect.name + QStringLiteral(" in this app"));
    else
        keyboardCaption_->setText(model_.keyboard(model_.keyboardID()).name);
    const QList<Keyboard> keyboards = model_.allKeyboards();
    for (int i = 0; i < tiles_.size() && i < keyboards.size(); ++i) {
        const Keyboard &k = keyboards.at(i);
        tiles_[i]->setSelected(k.id == model_.keyboardID());
        tiles_[i]->setColors(brand::fromHex(k.topHex), brand::fromHex(k.sideHex));
    }
}

void MenuView::refreshNoise()
{
    for (NoiseTile *tile : std::as_const(noiseTiles_))
        tile->setSelected(tile->id() == model_.noiseID());
    {
        const QSignalBlocker block(binding_);
        binding_->setCurrentIndex(binding_->findData(int(model_.noiseBinding())));
    }
    const Noise &noise = Noise::named(model_.noiseID());
    noiseCaption_->setText(QStringLiteral("<b>%1</b> \u00b7 %2")
                               .arg(noise.name.toHtmlEscaped(), noise.blurb.toHtmlEscaped()));
}

void MenuView::refreshBuddyRow()
{
    showZub_->setChecked(model_.showZub());
    sizeControl_->setEnabled(model_.showZub());
    static_cast<QGraphicsOpacityEffect *>(sizeControl_->graphicsEffect())
        ->setOpacity(model_.showZub() ? 1.0 : 0.4);
    const QSignalBlocker block(size_);
    size_->setValue(
        int(std::lround((std::clamp(model_.zubScale(), 0.5, 1.5) - 0.5) * BrandSlider::ticks)));
}

void MenuView::refreshFocus()
{
    const auto focus = model_.focus();
    const auto label = model_.focusLabel();
    const bool running = focus.has_value() && label.has_value();
    focusRunning_->setVisible(running);
    focusIdle_->setVisible(!running);
    if (running) {
        const bool rest = focus->phase == FocusSession::Phase::rest;
        focusText_->setText(rest ? *label : QStringLiteral("Focusing \u00b7 %1 left").arg(*label));
        stop_->setText(rest ? QStringLiteral("Skip") : QStringLiteral("Stop"));
    }
    // The preferred length is tinted in the brand violet.
    for (FocusLengthButton *b : std::as_const(focusButtons_))
        b->setTinted(b->minutes() == model_.focusMinutes());
}

} // namespace dorvali
