/*
 * Checks the form controls on their own first, then bound to an AppModel. Controls keep two paths
 * apart: setValue() shows a value and emits nothing, while a click, drag or step emits edited().
 * The binding tests follow values both ways: what the store held reaches a control without a
 * write, and a step or pick on the control changes the model. The remaining tests cover a
 * section's rows, a picture of the controls together, and a time field whose form follows the
 * default locale, which that test changes and puts back at the end.
 */
#include "Screenshots.h"
#include "SettingsFixture.h"
#include "core/KeyStroke.h"
#include "formkit/FieldObservers.h"
#include "formkit/FormKit.h"
#include "formkit/ModelBinding.h"

#include <QLabel>
#include <QTimeEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>

using namespace dorvali;
using namespace dorvali::test;

namespace {

// stepFrom() does not add the step to the value; it looks for the nearest grid value in the given
// direction. From 2137 that is 2500 going up and 2000 going down, not 2637 or 1637. An odd stored
// value therefore joins the grid at the first step.
TEST(StepperRule, StepsGoToTheNextValueOnTheGrid)
{
    // The three numbers are the minimum, the maximum and the step.
    const StepperRange goal{500, 50000, 500};
    struct Case {
        qint64 from;
        int direction;
        // Empty means that there is nowhere to go in that direction, which differs from staying at
        // the same value.
        std::optional<qint64> to;
    } cases[] = {
        {2000, +1, 2500},   {2000, -1, 1500},     // on the grid
        {137, +1, 500},     {137, -1, std::nullopt}, // below the range
        {2137, +1, 2500},   {2137, -1, 2000},     // off the grid
        {500, -1, std::nullopt}, {50000, +1, std::nullopt}, // the ends
        {49999, +1, 50000}, {60000, -1, 50000},   // above the range
        {60000, +1, std::nullopt}, {-700, +1, 500},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stepFrom(c.from, goal, c.direction), c.to) << c.from << " " << c.direction;
    // A maximum off the grid: the top step is the last grid value.
    EXPECT_EQ(stepFrom(900, {0, 1000, 300}, +1), std::nullopt);
    // The grid here is 0, 300, 600, 900. Up from 900 would be 1200, past the maximum of 1000, so
    // there is no step; down from 1000 gives 900, not 700.
    EXPECT_EQ(stepFrom(1000, {0, 1000, 300}, -1), 900);
    // A step of zero has no grid to divide by, so the answer is empty rather than a division by
    // zero or the same value again.
    EXPECT_EQ(stepFrom(5, {0, 10, 0}, +1), std::nullopt);
}

TEST(FormControls, ShowingAValueIsNeverAnEdit)
{
    FormSwitch sw(QStringLiteral("Play sounds"));
    FormSlider slider(0, 1);
    FormStepper stepper({500, 50000, 500}, [](qint64 v) { return QString::number(v); });
    SegmentedPicker segments({QStringLiteral("Softer"), QStringLiteral("Silent")});
    PopupPicker popup;
    popup.addOption(QStringLiteral("15 minutes"));
    popup.addOption(QStringLiteral("25 minutes"));
    // The spies come after the options are added and before the first setValue(), so they cover
    // just the showing of values. The slider needs two, since it reports the end of a change apart
    // from the change itself.
    QSignalSpy a(&sw, &FormSwitch::edited), b(&slider, &FormSlider::edited),
        b2(&slider, &FormSlider::editingFinished), c(&stepper, &FormStepper::edited),
        d(&segments, &SegmentedPicker::edited), e(&popup, &PopupPicker::edited);
    // Each call moves its control away from what it showed at first. Setting a value that is
    // already there could pass without a signal for the wrong reason.
    sw.setValue(true);
    slider.setValue(3.0); // out of range: shown at the end, kept as given
    stepper.setValue(137);
    segments.setValue(1);
    popup.setValue(1);
    popup.setValue(-1, QStringLiteral("137 minutes"));
    // The counts are summed, so a single stray signal from one of the controls fails the test.
    EXPECT_EQ(a.count() + b.count() + b2.count() + c.count() + d.count() + e.count(), 0);
    EXPECT_TRUE(sw.value());
    EXPECT_EQ(slider.value(), 3.0);
    // The handle can go no further than the end of its track, yet value() still returns 3.0.
    // Reading the value back from the handle would turn the 3.0 into 1.0.
    EXPECT_EQ(slider.slider()->value(), slider.slider()->maximum());
    EXPECT_EQ(stepper.text(), QStringLiteral("137"));
    // 137 lies below the minimum of 500, so there is no step down and the button is off, in line
    // with the rule tested above.
    EXPECT_FALSE(stepper.downButton()->isEnabled());
    // -1 stands for no option being selected. The text given with it goes to the placeholder, so
    // the picker can show 137 minutes although no such row exists.
    EXPECT_EQ(popup.value(), -1);
    EXPECT_EQ(popup.currentText(), QString());
    EXPECT_EQ(popup.placeholderText(), QStringLiteral("137 minutes"));
    // There are just two segments, so index 7 selects none and reads back as -1; it is not moved
    // to the last segment.
    segments.setValue(7);
    EXPECT_EQ(segments.value(), -1);
}

TEST(FormControls, UserActionsAreEdits)
{
    FormSwitch sw(QStringLiteral("Play sounds"));
    // The widget is never shown, so no layout gives it a size. mouseClick() without a position
    // aims at the middle, which has to lie on the control.
    sw.resize(sw.sizeHint());
    QSignalSpy flipped(&sw, &FormSwitch::edited);
    QTest::mouseClick(&sw, Qt::LeftButton);
    ASSERT_EQ(flipped.count(), 1);
    EXPECT_TRUE(flipped.at(0).at(0).toBool());

    FormSlider slider(0.5, 1.5);
    slider.resize(200, 22);
    QSignalSpy moved(&slider, &FormSlider::edited), finished(&slider, &FormSlider::editingFinished);
    // A page step stands for a key press or a click in the track: one tenth of the range, from 0.5
    // to 0.6. With no drag in progress it is a finished change at once, so both signals come.
    slider.slider()->triggerAction(QAbstractSlider::SliderPageStepAdd);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_NEAR(moved.at(0).at(0).toDouble(), 0.6, 1e-9);
    EXPECT_EQ(finished.count(), 1);
    // A drag: every intermediate value, then one end.
    slider.slider()->setSliderDown(true);
    // The inner slider counts in thousandths of the range: 600 is 0.5 + 0.6 = 1.1 and 700 is 1.2.
    // While the slider is held down, these two moves add to edited() alone, which brings it from 1
    // to 3.
    slider.slider()->setSliderPosition(600);
    slider.slider()->setSliderPosition(700);
    // Letting go adds the one editingFinished(), carrying the last value of 1.2.
    slider.slider()->setSliderDown(false);
    EXPECT_EQ(moved.count(), 3);
    EXPECT_EQ(finished.count(), 2);
    EXPECT_NEAR(finished.last().at(0).toDouble(), 1.2, 1e-9);

    // The formatter is left empty, since this part reads the number from the signal and not the
    // text.
    FormStepper stepper({500, 50000, 500}, {});
    stepper.setValue(137);
    QSignalSpy stepped(&stepper, &FormStepper::edited);
    stepper.upButton()->click();
    ASSERT_EQ(stepped.count(), 1);
    EXPECT_EQ(stepped.at(0).at(0).toLongLong(), 500);

    SegmentedPicker segments({QStringLiteral("Softer"), QStringLiteral("Silent")});
    segments.resize(segments.sizeHint());
    QSignalSpy picked(&segments, &SegmentedPicker::edited);
    // segmentRect() is in the widget's own coordinates, so its centre can be clicked as it is,
    // once the widget has its size.
    QTest::mouseClick(&segments, Qt::LeftButton, {}, segments.segmentRect(1).center());
    ASSERT_EQ(picked.count(), 1);
    EXPECT_EQ(picked.at(0).at(0).toInt(), 1);
    EXPECT_LT(segments.segmentRect(0).center().x(), segments.segmentRect(1).center().x());

    PopupPicker popup;
    popup.addOption(QStringLiteral("Silent"));
    popup.addSeparator();
    popup.addOption(QStringLiteral("Use Clicky"));
    QSignalSpy chosen(&popup, &PopupPicker::edited);
    // The popup's rows are 0 Silent, 1 the separator and 2 Use Clicky. edited() must carry the
    // option's index, which skips separators, so row 2 comes out as 1.
    emit popup.activated(2); // the row after the separator
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 1);
}

class BindingTest : public SettingsTest {};

TEST_F(BindingTest, ShowsTheModelAndWritesOnlyOnUserAction)
{
    // Both values are outside what the controls can set and must be in the store before make()
    // builds the model.
    fakes.store.preset(QStringLiteral("dailyGoal"), qlonglong(137));
    fakes.store.preset(QStringLiteral("volume"), 3.0);
    AppModel &m = make();
    FormStepper goal({500, 50000, 500}, [](qint64 v) { return QString::number(v); });
    bind(&goal, m, AppModel::Field::dailyGoal, &AppModel::dailyGoal, &AppModel::setDailyGoal);
    FormSlider volume(0, 1);
    bind(&volume, m, AppModel::Field::volume, &AppModel::volume, &AppModel::setVolume);
    FormSwitch sounds(QStringLiteral("Play sounds"));
    bind(&sounds, m, AppModel::Field::enabled, &AppModel::enabled, &AppModel::setEnabled);
    SegmentedPicker glow({QStringLiteral("Auto"), QStringLiteral("On")});
    // The list gives each segment its value by position: segment 0 is automatic and segment 1 is
    // on.
    bindChoice(&glow, m, AppModel::Field::zubGlow, QList<ZubGlow>{ZubGlow::automatic, ZubGlow::on},
               &AppModel::zubGlow, &AppModel::setZubGlow);
    // Binding shows four values, two of them out of range. A write here would mean that opening a
    // page changes the user's settings.
    EXPECT_TRUE(fakes.store.writes.isEmpty());
    EXPECT_EQ(goal.text(), QStringLiteral("137"));
    EXPECT_EQ(volume.value(), 3.0);

    // The model changes elsewhere: the controls follow, still without writing.
    m.setEnabled(false);
    fakes.store.clearLog();
    EXPECT_FALSE(sounds.value());
    m.setZubGlow(ZubGlow::off); // no segment stands for it
    // Emptied again, so that the write looked for below can come from the step alone.
    fakes.store.clearLog();
    EXPECT_EQ(glow.value(), -1);

    // From 137 the step goes to 500, the first value on the grid, and this time it is stored.
    goal.step(+1);
    EXPECT_EQ(m.dailyGoal(), 500);
    EXPECT_TRUE(fakes.store.writes.contains(QStringLiteral("dailyGoal")));
    glow.pick(1);
    EXPECT_EQ(m.zubGlow(), ZubGlow::on);
}

// Bound controls are reached by field: a key press asks none of the controls
// that do not show what it changed, a control gone is never called again,
// and a binding made while a change is shown (a page rebuilding its rows)
// does not upset that change.
TEST_F(BindingTest, ObserversAreReachedByFieldAndForgottenWithTheirControl)
{
    AppModel &m = make();
    m.setEnabled(true);
    FieldObservers &observers = FieldObservers::of(m);
    EXPECT_EQ(&FieldObservers::of(m), &observers) << "one table per model";
    // Declared before the owners, so the counters outlive the callbacks that refer to them.
    int volumeCalls = 0, goalCalls = 0, lateCalls = 0;
    // Held by pointer so that this one owner can be destroyed halfway through the test.
    auto volumeOwner = std::make_unique<QObject>();
    QObject goalOwner, lateOwner;
    followModel(volumeOwner.get(), m, {AppModel::Field::volume}, [&] { ++volumeCalls; });
    followModel(&goalOwner, m, {AppModel::Field::dailyGoal, AppModel::Field::volume}, [&] {
        if (++goalCalls == 3)
            followModel(&lateOwner, m, {AppModel::Field::volume}, [&] { ++lateCalls; });
    });
    EXPECT_EQ(volumeCalls, 1); // shown once when bound
    EXPECT_EQ(goalCalls, 1);

    for (int i = 0; i < 50; ++i)
        m.handleKey(KeyStroke{KeyKind::key, 0, false, i % 40});
    EXPECT_EQ(volumeCalls, 1) << "a key press asked a control that shows none of its fields";
    EXPECT_EQ(goalCalls, 1);
    // Nothing was registered for this field, and asking for its count must not add an entry.
    EXPECT_EQ(observers.count(AppModel::Field::tick), 0);

    // Both callbacks list the volume, so each runs once more.
    m.setVolume(0.3);
    EXPECT_EQ(volumeCalls, 2);
    EXPECT_EQ(goalCalls, 2);
    m.setDailyGoal(900); // the third call binds one more control
    EXPECT_EQ(goalCalls, 3);
    EXPECT_EQ(lateCalls, 1);
    volumeOwner.reset();
    // Three owners followed the volume; destroying one leaves goalOwner and lateOwner.
    EXPECT_EQ(observers.count(AppModel::Field::volume), 2);
    m.setVolume(0.6);
    EXPECT_EQ(volumeCalls, 2) << "called after its control was gone";
    // goalCalls goes from 3 to 4, so the condition for binding does not hold again, and lateOwner
    // is called once for its single binding.
    EXPECT_EQ(goalCalls, 4);
    EXPECT_EQ(lateCalls, 2);
}

TEST(FormSection, RowsAndHairlinesFollowVisibility)
{
    SettingsPage page;
    page.resize(640, 400);
    FormSection *s = page.addSection(QStringLiteral("Schedule"));
    s->addRow(QStringLiteral("Quiet hours"), QStringLiteral("moon.zzz.fill"), Qt::darkBlue,
              new FormSwitch(QStringLiteral("Quiet hours")));
    FormRow *from = s->addRow(QStringLiteral("From"), QString(), QColor(), new QWidget);
    s->setFooter(QStringLiteral("<b>not bold</b>"));
    page.show();
    EXPECT_EQ(s->header()->text(), QStringLiteral("Schedule"));
    // Plain text shows the tags as typed instead of making the words bold.
    EXPECT_EQ(s->footer()->textFormat(), Qt::PlainText);
    EXPECT_EQ(s->visibleRows().size(), 2);
    from->hide();
    // The hidden row stays in the section but no longer counts among the visible ones, between
    // which the hairlines are drawn.
    EXPECT_EQ(s->visibleRows().size(), 1);
    ASSERT_NE(s->rows().first()->badge(), nullptr);
    EXPECT_EQ(s->rows().first()->badge()->title(), QStringLiteral("Quiet hours"));
}

} // namespace

namespace {

// Every control of the kit on one page, for the eye.
TEST(FormKitGallery, Screenshot)
{
    SettingsPage page;
    page.resize(640, 600);
    FormSection *a = page.addSection();
    auto *sw = new FormSwitch(QStringLiteral("Play sounds"));
    sw->setValue(true);
    a->addRow(QStringLiteral("Play sounds"), QStringLiteral("speaker.wave.2.fill"), brand::violet(), sw);
    auto *slider = new FormSlider(0, 1);
    slider->setSymbols(QStringLiteral("speaker.fill"), 10, QStringLiteral("speaker.wave.3.fill"), 10);
    slider->setTrackWidth(200);
    slider->setValue(0.6);
    a->addRow(QStringLiteral("Volume"), QStringLiteral("slider.horizontal.3"), Qt::gray, slider);
    FormSection *b = page.addSection(QStringLiteral("Schedule"));
    // The English locale is fixed, so the picture reads 10,000 taps whatever the machine's own
    // locale is.
    auto *stepper = new FormStepper({500, 50000, 500}, [](qint64 v) {
        return QLocale(QLocale::English).toString(v) + QStringLiteral(" taps");
    });
    stepper->setValue(10000);
    b->addRow(QStringLiteral("Daily goal"), QStringLiteral("target"), QColor(47, 165, 150), stepper);
    auto *seg = new SegmentedPicker({QStringLiteral("Softer"), QStringLiteral("Silent")});
    seg->setValue(0);
    b->addRow(new QLabel(QStringLiteral("During quiet hours")), seg);
    auto *popup = new PopupPicker;
    for (int n : {15, 25, 45, 60})
        popup->addOption(QStringLiteral("%1 minutes").arg(n));
    popup->setValue(1);
    b->addRow(QStringLiteral("Focus length"), QStringLiteral("timer"), QColor(122, 90, 240), popup);
    b->setFooter(QStringLiteral("Zub celebrates when you reach it. Your streak counts days with at "
                                "least 100 taps."));
    page.show();
    EXPECT_TRUE(saveScreenshots(&page, QStringLiteral("kit-gallery")));
}

} // namespace

// Times show in the locale's own 12- or 24-hour form, hours and minutes only,
// and the field is wide enough for the longest of them.
TEST(FormControls, TimesFollowTheLocalesClock)
{
    struct Case {
        const char *locale;
        const char *shown;
    } cases[] = {{"en_US", "10:05"}, {"de_DE", "22:05"}, {"en_GB", "22:05"}, {"ja_JP", "22:05"}};
    // A default-constructed QLocale is the current default, kept here to be put back after the
    // loop.
    const QLocale before;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale{QString::fromLatin1(c.locale)};
        const QString format = FormTimeField::displayFormat(locale);
        EXPECT_FALSE(format.contains(QLatin1Char('s')));
        const QString text = locale.toString(QTime(22, 5), format);
        EXPECT_TRUE(text.contains(QLatin1String(c.shown))) << text.toStdString();
        // Holds both ways: the 12-hour form must carry the locale's PM text, and the 24-hour forms
        // must not.
        EXPECT_EQ(QString::fromLatin1(c.shown) == QLatin1String("10:05"), text.contains(locale.pmText()))
            << text.toStdString();

        // Set before the field is made, because the field is given no locale of its own.
        QLocale::setDefault(locale);
        FormTimeField field(QStringLiteral("From"));
        // The value is a minute of the day: 22 × 60 + 5 = 1325.
        field.setValue(22 * 60 + 5);
        EXPECT_EQ(field.editor()->text(), text);
        EXPECT_GE(field.editor()->width(),
                  QFontMetrics(field.editor()->font()).horizontalAdvance(text));
        field.resize(field.sizeHint());
        EXPECT_TRUE(saveScreenshots(&field, QStringLiteral("time-field-") + QString::fromLatin1(c.locale)));
        // What the user sets still reads back as a minute of the day.
        QSignalSpy edited(&field, &FormTimeField::edited);
        // This goes to the inner editor, as typing would, and not through setValue(), so it counts
        // as an edit: 7 × 60 + 30 = 450.
        field.editor()->setTime(QTime(7, 30));
        ASSERT_EQ(edited.count(), 1);
        EXPECT_EQ(edited.first().first().toInt(), 450);
    }
    QLocale::setDefault(before);
}
