#include "formkit/FieldObservers.h"

#include <algorithm>

namespace dorvali {

FieldObservers::FieldObservers(AppModel &model) : QObject(&model)
{
    setObjectName(QStringLiteral("FieldObservers"));
    connect(&model, &AppModel::changed, this, &FieldObservers::dispatch);
}

FieldObservers &FieldObservers::of(AppModel &model)
{
    if (auto *existing = model.findChild<FieldObservers *>(QStringLiteral("FieldObservers"),
                                                           Qt::FindDirectChildrenOnly))
        return *existing;
    return *new FieldObservers(model);
}

void FieldObservers::add(QObject *context, const QList<AppModel::Field> &fields,
                         std::function<void()> onChange)
{
    auto entry = std::make_shared<Entry>(Entry{context, context, std::move(onChange)});
    for (AppModel::Field f : fields) {
        const int i = int(f);
        if (i >= 0 && i < kFields)
            byField_[size_t(i)].push_back(entry);
    }
    // One forget per context, however many fields and bindings it has.
    connect(context, &QObject::destroyed, this, &FieldObservers::forget, Qt::UniqueConnection);
}

int FieldObservers::count(AppModel::Field field) const
{
    const int i = int(field);
    return i >= 0 && i < kFields ? int(byField_[size_t(i)].size()) : 0;
}

void FieldObservers::dispatch(AppModel::Field field)
{
    const int i = int(field);
    if (i < 0 || i >= kFields || byField_[size_t(i)].empty())
        return;
    // A copy: an observer may bind new controls (or delete old ones) while
    // it shows the change.
    const std::vector<std::shared_ptr<Entry>> entries = byField_[size_t(i)];
    for (const auto &e : entries)
        if (e->context)
            e->onChange();
}

void FieldObservers::forget(QObject *context)
{
    for (auto &list : byField_)
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [context](const auto &e) { return e->key == context; }),
                   list.end());
}

} // namespace dorvali
