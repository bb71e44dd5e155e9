#include "mascot/layers/LayerDamage.h"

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
    forEachLayerImage(tree, designSize, viewSize, QTransform(), 1, [&now](const LayerImageDraw &d) {
        now.push_back({d.layer, d.image->cacheKey(), d.target, d.transform, d.opacity,
                       d.transform.mapRect(d.target)});
    });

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
            if (!sameLayerDraws(draws_, now, d.layer))
                addLayer(d.layer);
        }
    draws_ = std::move(now);
    return damage;
}

} // namespace dorvali
