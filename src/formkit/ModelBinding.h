#pragma once
#include "core/model/AppModel.h"
#include "formkit/FieldObservers.h"
#include "shell/ViewRefresh.h"

#include <QList>
#include <QObject>
#include <functional>
#include <initializer_list>

namespace dorvali {

// Runs `show` now and again whenever the model reports one of `fields`
// changed, for as long as `context` lives. Pages use it for everything that
// follows the model (texts, rows that come and go, enabled states).
inline void followModel(QObject *context, AppModel &model,
                        std::initializer_list<AppModel::Field> fields, std::function<void()> show)
{
    FieldObservers::of(model).add(context, QList<AppModel::Field>(fields), show);
    show();
}

// followModel for a view that shows figures which change on every key press
// (counts, records, the buddy's tick): `show` runs now, then only while
// `view` is on screen, once per turn of the event loop however many of
// `fields` changed; a hidden view catches up when it is shown again.
inline ViewRefresh *followModelWhileShown(QWidget *view, AppModel &model,
                                          std::initializer_list<AppModel::Field> fields,
                                          std::function<void()> show)
{
    auto *refresh = new ViewRefresh(view, show);
    FieldObservers::of(model).add(refresh, QList<AppModel::Field>(fields),
                                  [refresh] { refresh->request(); });
    show();
    return refresh;
}

// Binds a form control to one model value in one line:
//
//     bind(toggle, model, AppModel::Field::enabled, &AppModel::enabled, &AppModel::setEnabled);
//
// The control shows get(model) now and after every change of `field`; when
// the user edits the control, set(model, value) runs. Nothing is written
// while the page is built or when the model changes: a stored value the
// control cannot show stays stored until the user acts. get and set may be
// member functions or any callable taking the model first.
template <typename Control, typename Get, typename Set>
void bind(Control *control, AppModel &model, AppModel::Field field, Get get, Set set)
{
    using T = typename Control::value_type;
    followModel(control, model, {field},
                [control, &model, get] { control->setValue(T(std::invoke(get, model))); });
    QObject::connect(control, &Control::edited, control,
                     [&model, set](T value) { std::invoke(set, model, value); });
}

// Binds a picker (SegmentedPicker or PopupPicker) to a model value that is
// one of `values`: the picker's option i stands for values[i]. A stored value
// that is not among them shows no selection (a PopupPicker shows
// noneText(value) instead).
template <typename Picker, typename V, typename Get, typename Set>
void bindChoice(Picker *picker, AppModel &model, AppModel::Field field, QList<V> values, Get get,
                Set set, std::function<QString(const V &)> noneText = {})
{
    followModel(picker, model, {field}, [picker, &model, values, get, noneText] {
        const V current = std::invoke(get, model);
        const int index = int(values.indexOf(current));
        if constexpr (requires { picker->setValue(index, QString()); })
            picker->setValue(index, index < 0 && noneText ? noneText(current) : QString());
        else
            picker->setValue(index);
    });
    QObject::connect(picker, &Picker::edited, picker, [&model, values, set](int index) {
        if (index >= 0 && index < values.size())
            std::invoke(set, model, values[index]);
    });
}

} // namespace dorvali
