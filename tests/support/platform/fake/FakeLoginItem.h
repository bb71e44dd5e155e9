#pragma once
#include "platform/LoginItem.h"

namespace dorvali {

// A login item held in memory; failError makes the next changes fail with that text.
class FakeLoginItem final : public LoginItem {
public:
    Status status() const override { return status_; }
    bool registerItem(QString *error) override { return change(Status::enabled, error); }
    bool unregisterItem(QString *error) override { return change(Status::notRegistered, error); }

    Status status_ = Status::notRegistered;
    QString failError;
    int calls = 0;

private:
    bool change(Status to, QString *error)
    {
        ++calls;
        if (!failError.isEmpty()) {
            if (error)
                *error = failError;
            return false;
        }
        status_ = to;
        return true;
    }
};

} // namespace dorvali
