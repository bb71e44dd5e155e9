#include "shell/Stacks.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace dorvali {

QVBoxLayout *vstack(QWidget *w, int spacing)
{
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

QHBoxLayout *hstack(QWidget *w, int spacing)
{
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(spacing);
    return l;
}

} // namespace dorvali
