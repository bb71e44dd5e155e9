#include "formkit/SettingsPage.h"

#include "formkit/FormSection.h"
#include "shell/BrandBackdrop.h"
#include "shell/FocusRingOverlay.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace dorvali {

SettingsPage::SettingsPage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The backdrop shows through the scroll area: no opaque background.
    scroll_->setAutoFillBackground(false);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The page itself takes the focus, so that the arrow and page keys can
    // scroll to the rows no control leads to (the reactions, the heat map).
    addFocusRing(scroll_);
    // A slim scroll bar without arrows, drawn over the backdrop.
    // (On the bar alone: a style sheet on the area would restyle every row.)
    scroll_->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 10px; margin: 4px 2px 4px 0; }"
        "QScrollBar::handle:vertical { background: rgba(0,0,0,0.22); border-radius: 4px;"
        " min-height: 32px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    content_ = new QWidget(scroll_);
    column_ = new QVBoxLayout(content_);
    column_->setContentsMargins(24, 20, 24, 24);
    column_->setSpacing(20);
    column_->addStretch(1);
    scroll_->setWidget(content_);
    // setWidget turns the content's background on: off again.
    content_->setAutoFillBackground(false);
    outer->addWidget(scroll_);
}

FormSection *SettingsPage::addSection(const QString &header)
{
    auto *section = new FormSection(header, content_);
    addWidget(section);
    return section;
}

void SettingsPage::addWidget(QWidget *widget)
{
    widget->setParent(content_);
    // Before the trailing stretch, so the column stays at the top.
    column_->insertWidget(column_->count() - 1, widget);
}

void SettingsPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    BrandBackdrop::paint(p, rect());
}

BackdropPage::BackdropPage(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    stack_ = new QVBoxLayout(this);
    stack_->setContentsMargins(24, 24, 24, 24);
    stack_->setSpacing(0);
}

void BackdropPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    BrandBackdrop::paint(p, rect());
}

} // namespace dorvali
