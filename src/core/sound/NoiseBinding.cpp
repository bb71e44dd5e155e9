#include "core/sound/NoiseBinding.h"

namespace dorvali {

QString noiseBindingRawValue(NoiseBinding binding)
{
    switch (binding) {
    case NoiseBinding::none: return QStringLiteral("none");
    case NoiseBinding::space: return QStringLiteral("space");
    case NoiseBinding::enter: return QStringLiteral("enter");
    case NoiseBinding::deleteKey: return QStringLiteral("delete");
    case NoiseBinding::all: return QStringLiteral("all");
    }
    return QStringLiteral("none");
}

std::optional<NoiseBinding> noiseBindingFromRaw(const QString &raw)
{
    for (NoiseBinding b : allNoiseBindings) {
        if (noiseBindingRawValue(b) == raw)
            return b;
    }
    return std::nullopt;
}

QString noiseBindingLabel(NoiseBinding binding)
{
    switch (binding) {
    case NoiseBinding::none: return QStringLiteral("Nothing");
    case NoiseBinding::space: return QStringLiteral("Space");
    case NoiseBinding::enter: return QStringLiteral("Return");
    case NoiseBinding::deleteKey: return QStringLiteral("Delete");
    case NoiseBinding::all: return QStringLiteral("Every key");
    }
    return QString();
}

} // namespace dorvali
