#pragma once
#include "core/model/AppModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace dorvali {

// The observers of a model's fields by field: one connection to changed()
// for every bound control and page, and each change reaches only those that
// show that field. A settings window binds a few hundred controls; a key
// press changes half a dozen fields, none of which most of them show, and
// asking each of them on every key was a cost that stayed after the window
// was closed.
class FieldObservers : public QObject {
    Q_OBJECT
public:
    // The model's observers, made on first use (owned by the model).
    static FieldObservers &of(AppModel &model);

    // Runs `onChange` whenever one of `fields` changes, for as long as
    // `context` lives.
    void add(QObject *context, const QList<AppModel::Field> &fields, std::function<void()> onChange);

    // How many observers follow `field` (tests).
    int count(AppModel::Field field) const;

private:
    explicit FieldObservers(AppModel &model);
    void dispatch(AppModel::Field field);
    void forget(QObject *context);

    struct Entry {
        QPointer<QObject> context;
        QObject *key = nullptr;
        std::function<void()> onChange;
    };
    static constexpr int kFields = 64;
    std::array<std::vector<std::shared_ptr<Entry>>, kFields> byField_;
};

} // namespace dorvali
