/*
 * Gives a section's header label a layout of its own, so the widget sits at its right end while
 * the label goes on painting its text.
 */
#include "settings/SectionHeaderAccessory.h"
#include "formkit/FormSection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <algorithm>

namespace dorvali {

void addHeaderAccessory(FormSection *section, QWidget *widget)
{
    QLabel *header = section->header();
    if (!header)
        return;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(widget, 0, Qt::AlignVCenter);
    // The label's own hint measures its text alone, so a taller widget would be squeezed without
    // this minimum.
    header->setMinimumHeight(std::max(header->sizeHint().height(), widget->sizeHint().height()));
}

} // namespace dorvali
