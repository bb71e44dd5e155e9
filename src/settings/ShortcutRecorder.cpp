/*
 * A field that shows the shortcut stored under one name in the registry and records a new one.
 * Recording starts by click or key, pauses the registry and grabs the keyboard; each press is
 * turned into a key code and modifier bits, and recordKey() acts on the verdict. Accepting,
 * cancelling, clicking again or losing the focus ends it through stopRecording(), which undoes
 * both the grab and the pause. The registry holds the truth: refresh() reads it again after each
 * change, and the field keeps only the text. The registry may be null, which disables the field;
 * otherwise it must outlive it.
 */
#include "settings/ShortcutRecorder.h"

#include "platform/HotkeyRegistry.h"
#include "settings/ShortcutKeys.h"
#include "shell/BrandTheme.h"
#include "shell/SymbolPainter.h"
#include "shell/TextStyle.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QToolButton>

namespace dorvali {

namespace {

struct Text {
    static inline const QString prompt = QStringLiteral("Record Shortcut");
    static inline const QString listening = QStringLiteral("Type shortcut\u2026");
    static inline const QString needsModifier = QStringLiteral("Add Ctrl, Alt or Super");
    static inline const QString clear = QStringLiteral("Clear shortcut");
    static inline const QString unavailable = QStringLiteral("Needs an X11 session");
};

// Translates one bit at a time, so Ctrl with Alt gives controlBit and optionBit together. Other Qt
// modifiers, such as the keypad flag, are left out.
int modifierBits(Qt::KeyboardModifiers m)
{
    int bits = 0;
    if (m & Qt::ControlModifier)
        bits |= HotkeyCombo::controlBit;
    if (m & Qt::AltModifier)
        bits |= HotkeyCombo::optionBit;
    if (m & Qt::ShiftModifier)
        bits |= HotkeyCombo::shiftBit;
    if (m & Qt::MetaModifier)
        bits |= HotkeyCombo::commandBit;
    return bits;
}

// The little round clear button inside the field.
class ClearButton : public QToolButton {
public:
    explicit ClearButton(QWidget *parent) : QToolButton(parent)
    {
        setFixedSize(18, 18);
        setCursor(Qt::PointingHandCursor);
        // Taking the focus would pull it away from the recorder around it.
        setFocusPolicy(Qt::NoFocus);
        setAccessibleName(Text::clear);
        setToolTip(Text::clear);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        drawSymbol(p, QStringLiteral("minus.circle.fill"), rect(), 12,
                   underMouse() ? brand::inkSoft() : brand::tertiaryLabel());
    }
};

} // namespace

ShortcutRecorder::ShortcutRecorder(HotkeyRegistry *registry, const QString &name, QWidget *parent)
    : QWidget(parent), registry_(registry), name_(name)
{
    setFont(styleFont(TextStyle::Callout, QFont::Medium));
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(name);
    clear_ = new ClearButton(this);
    // The Backspace and Delete keys come through here as well, by way of click(), so both ways of
    // clearing store, redraw and notify alike.
    connect(clear_, &QToolButton::clicked, this, [this] {
        if (!registry_)
            return;
        registry_->clear(name_);
        refresh();
        emit recordedChanged();
    });
    setEnabled(registry_ != nullptr);
    refresh();
}

ShortcutRecorder::~ShortcutRecorder()
{
    // A field destroyed in the middle of a recording would otherwise leave the registry paused,
    // and no shortcut would fire any more.
    if (recording_ && registry_)
        registry_->setPaused(false);
}

// The first state that applies wins: no registry, then recording, then the stored combination,
// then the prompt. While recording, the old combination is therefore not shown.
QString ShortcutRecorder::text() const
{
    if (!registry_)
        return Text::unavailable;
    if (recording_)
        return rejected_ ? Text::needsModifier : Text::listening;
    return shown_.isEmpty() ? Text::prompt : shown_;
}

void ShortcutRecorder::refresh()
{
    const auto combo = registry_ ? registry_->combination(name_) : std::nullopt;
    shown_ = combo ? shortcutText(*combo) : QString();
    // Hidden while recording, so a click anywhere in the field then means "stop".
    clear_->setVisible(combo.has_value() && !recording_);
    update();
}

void ShortcutRecorder::startRecording()
{
    if (!registry_ || recording_)
        return;
    // Set before refresh(), which hides the clear button by it, and before the focus moves. A
    // repeated start returns above, so pause and grab happen once per recording.
    recording_ = true;
    rejected_ = false;
    // The old combination must not fire while the user presses it again.
    registry_->setPaused(true);
    setFocus(Qt::MouseFocusReason);
    grabKeyboard();
    refresh();
}

void ShortcutRecorder::stopRecording()
{
    // Makes repeated calls harmless: focusOutEvent() calls this whether or not a recording runs.
    // Past this point the registry is known to be set, as startRecording() refuses to begin
    // without one.
    if (!recording_)
        return;
    recording_ = false;
    releaseKeyboard();
    registry_->setPaused(false);
    refresh();
}

void ShortcutRecorder::recordKey(int keyCode, int modifiers)
{
    if (!recording_)
        return;
    const RecorderVerdict verdict = judgeRecordedKey(keyCode, modifiers);
    switch (verdict.kind) {
    case RecorderVerdict::Kind::Wait:
        return;
    case RecorderVerdict::Kind::Reject:
        // Recording goes on, and the hint about the missing modifier stays in the field until the
        // recording ends; a modifier pressed alone does not remove it.
        rejected_ = true;
        update();
        return;
    case RecorderVerdict::Kind::Cancel:
        stopRecording();
        return;
    case RecorderVerdict::Kind::Accept:
        // Stored before the grabs resume, so the new combination is grabbed
        // in place of the old one at once.
        registry_->setCombination(name_, verdict.combo);
        // Its refresh() reads the combination just stored. Listeners are told afterwards, when the
        // field is idle and the registry runs again.
        stopRecording();
        emit recordedChanged();
        return;
    }
}

// Outside a recording only the keys that start or clear are used here. The rest goes to the base
// class and on to the parent, which is how Escape still closes the settings window. During a
// recording no key is passed on.
void ShortcutRecorder::keyPressEvent(QKeyEvent *e)
{
    if (!recording_) {
        if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return)
            startRecording();
        else if ((e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete) && registry_
                 && registry_->combination(name_))
            clear_->click();
        else
            QWidget::keyPressEvent(e);
        return;
    }
    // The key's position: the X keycode where the platform gives one, else
    // the key itself.
    std::optional<int> code;
    // Scan codes are X keycodes only on the xcb platform; elsewhere the number may mean something
    // else, so the Qt key is looked up instead.
    if (e->nativeScanCode() > 0 && QGuiApplication::platformName() == QLatin1String("xcb"))
        code = keyCodeForX11Keycode(int(e->nativeScanCode()));
    else
        code = keyCodeForQtKey(e->key());
    // Only the Qt key lookup can end up here. With an X keycode a modifier has a code too, and
    // judgeRecordedKey() answers it with Wait.
    if (!code) {
        // A modifier alone, or a key without a fixed position: keep listening.
        if (e->key() == Qt::Key_Control || e->key() == Qt::Key_Alt || e->key() == Qt::Key_Shift
            || e->key() == Qt::Key_Meta || e->key() == Qt::Key_Super_L || e->key() == Qt::Key_Super_R)
            return;
        rejected_ = true;
        update();
        return;
    }
    recordKey(*code, modifierBits(e->modifiers()));
}

void ShortcutRecorder::mousePressEvent(QMouseEvent *)
{
    if (recording_)
        stopRecording();
    else
        startRecording();
}

void ShortcutRecorder::focusOutEvent(QFocusEvent *e)
{
    // Without this the keyboard would stay grabbed and the registry paused after the user has
    // moved on.
    stopRecording();
    QWidget::focusOutEvent(e);
}

void ShortcutRecorder::showEvent(QShowEvent *e)
{
    // The combination may have been changed in the registry while the field was hidden.
    refresh();
    QWidget::showEvent(e);
}

void ShortcutRecorder::resizeEvent(QResizeEvent *e)
{
    // Four pixels from the right edge and centred in height: in a field 28 high, the 18 pixel
    // button starts at 5.
    clear_->move(width() - clear_->width() - 4, (height() - clear_->height()) / 2);
    QWidget::resizeEvent(e);
}

void ShortcutRecorder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.55);
    // Half a pixel inwards, so a one pixel outline covers whole pixels instead of blurring over
    // two.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const QPainterPath shape = brand::roundedRect(box, 6);
    p.fillPath(shape, recording_ ? QColor(139, 108, 240, 26) : QColor(255, 255, 255));
    p.setPen(QPen(recording_ ? brand::violet() : QColor(0, 0, 0, 34), recording_ ? 1.5 : 1));
    p.drawPath(shape);
    const bool placeholder = recording_ || shown_.isEmpty() || !registry_;
    p.setPen(recording_ ? brand::violet()
                        : placeholder ? brand::secondaryLabel() : brand::primaryLabel());
    p.setFont(font());
    // The 22 on the right is the clear button's 18 pixels plus its margin of 4; without the button
    // both sides keep 8.
    const QRectF textBox = box.adjusted(8, 0, clear_->isVisible() ? -22 : -8, 0);
    p.drawText(textBox, Qt::AlignCenter,
               fontMetrics().elidedText(text(), Qt::ElideRight, int(textBox.width())));
    if (hasFocus())
        brand::paintFocusRingInside(p, rect(), 6);
}

} // namespace dorvali
