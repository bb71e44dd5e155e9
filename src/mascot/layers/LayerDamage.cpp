#include "mascot/layers/LayerDamage.h"
#include "mascot/layers/Layer.h"

#include <QImage>
#include <algorithm>

namespace dorvali {

namespace {

template <typename Draws, typename Layer>
bool sameLayerDraws(const Draws &a, const Draws &b, const Layer *l)
{
    auto ia = a.begin(), ib = b.begin();
    for (;;) {
        ia = std::find_if(ia, a.end(), [l](const auto &d) { return d.layer == l; });
        ib = std::find_if(ib, b.end(), [l](const auto &d) { return d.layer == l; });
        if (ia == a.end() || ib == b.end())
            return ia == a.end() && ib == b.end();
        if (!(*ia == *ib))
            return false;
        ++ia;
        ++ib;
    }
}

} // namespace

QRectF LayerDamage::update(const LayerTree &tree, const QSizeF &designSize, const QSizeF &viewSize)
{
    std::vector<Draw> now;
    // A cross-fade is known by its images and its fade: its blend is made
    // when the frame is painted, not here as well.
    forEachLayerImage(tree, designSize, viewSize, QTransform(), 1, [&now](const LayerImageDraw &d) {
        const qint64 from = d.crossFade ? d.layer->fadeFrom() : d.image->cacheKey();
        const qint64 into = d.crossFade ? d.layer->contents().cacheKey() : 0;
        now.push_back({d.layer, from, into, d.crossFade ? d.fade : 1, d.target, d.transform, d.opacity,
                       d.transform.mapRect(d.target)});
    }, false);

    // A layer that changes at all is repainted where it was and where it is:
    // the images of a cross-fade blend with each other, so every pixel under
    // them moves even where the two images agree.
    QRectF damage;
    auto addLayer = [&](const Layer *l) {
        for (const std::vector<Draw> *list : {&draws_, &now})
            for (const Draw &d : *list)
                if (d.layer == l)
                    damage |= d.covered;
    };
    std::vector<const Layer *> seen;
    for (const std::vector<Draw> *list : {&draws_, &now})
        for (const Draw &d : *list) {
            if (std::find(seen.begin(), seen.end(), d.layer) != seen.end())
                continue;
            seen.push_back(d.layer);
            if (sameLayerDraws(draws_, now, d.layer))
                continue;
            const QRectF fade = fadeDamage(d.layer, now);
            if (fade.isNull())
                addLayer(d.layer);
            else
                damage |= fade;
        }
    draws_ = std::move(now);
    return damage;
}

QRectF LayerDamage::fadeDamage(const Layer *l, const std::vector<Draw> &now) const
{
    // Only the images of the layer's last fade, drawn one at a time, at one
    // place and opacity: they all agree outside the part that changes.
    const QRectF change = l->fadeChange();
    if (change.isNull() || !l->fadeFrom())
        return {};
    const qint64 from = l->fadeFrom(), into = l->contents().cacheKey();
    const Draw *before = nullptr, *after = nullptr;
    for (const auto &[list, found] : {std::pair{&draws_, &before}, std::pair{&now, &after}}) {
        for (const Draw &d : *list) {
            if (d.layer != l)
                continue;
            if (*found || (d.image != from && d.image != into) || (d.into && d.into != into))
                return {};
            *found = &d;
        }
    }
    if (!before || !after || before->target != after->target || before->transform != after->transform
        || before->opacity != after->opacity)
        return {};
    return after->transform.mapRect(change);
}

} // namespace dorvali
