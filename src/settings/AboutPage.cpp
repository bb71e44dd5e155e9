#include "settings/AboutPage.h"

#include "platform/Updater.h"
#include "formkit/RoundedFont.h"
#include "shell/FocusRingOverlay.h"
#include "shell/AppIcon.h"
#include "shell/BrandButton.h"
#include "shell/BrandTheme.h"
#include "shell/TextStyle.h"
#include "shell/UpdatePrompt.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace dorvali {

namespace {

struct Text {
    static inline const QString name = QStringLiteral("Dorvali");
    static inline const QString version = QStringLiteral("Version ");
    static inline const QString noVersion = QStringLiteral("\u2013");
    static inline const QString tagline = QStringLiteral("Tiny taps, big vibes.");
    static inline const QString check = QStringLiteral("Check for Updates\u2026");
    static inline const QString automatic = QStringLiteral("Check for updates automatically");
    static inline const QString website = QStringLiteral("Website");
    static inline const QString privacy = QStringLiteral("Privacy");
    static inline const QString contact = QStringLiteral("Contact");
    static inline const QString dot = QStringLiteral("\u00B7");
};

// The application icon at a fixed size, hidden from assistive technology.
class IconView : public QWidget {
public:
    explicit IconView(QWidget *parent) : QWidget(parent) { setFixedSize(104, 104); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintAppIcon(p, QRectF(rect()).adjusted(-6, -6, 6, 6));
    }
};

// A line of text filled with the brand gradient.
class GradientText : public QWidget {
public:
    GradientText(const QString &text, const QFont &font, QWidget *parent)
        : QWidget(parent), text_(text)
    {
        setFont(font);
        setAccessibleName(text);
        const QFontMetrics fm(font);
        setFixedSize(fm.horizontalAdvance(text) + 4, fm.height() + 2);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addText(QPointF(2, fontMetrics().ascent() + 1), font(), text_);
        p.fillPath(path, brand::brandGradient(path.boundingRect()));
    }

private:
    QString text_;
};

// A link opened by the desktop's default handler; the text is our own.
class LinkLabel : public QLabel {
public:
    LinkLabel(const QString &text, const QUrl &url, QWidget *parent) : QLabel(parent), url_(url)
    {
        setTextFormat(Qt::PlainText);
        setText(text);
        setFont(styleFont(TextStyle::Callout));
        setTextColor(this, brand::violet());
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
        setToolTip(url.toString());
        setFocusPolicy(Qt::TabFocus);
    }
    QUrl url() const { return url_; }

protected:
    // A left click only: a right or middle click opens nothing.
    void mouseReleaseEvent(QMouseEvent *e) override
    {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
            QDesktopServices::openUrl(url_);
        else
            QLabel::mouseReleaseEvent(e);
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        if (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return)
            QDesktopServices::openUrl(url_);
        else
            QLabel::keyPressEvent(e);
    }

private:
    QUrl url_;
};

} // namespace

AboutPage::AboutPage(Updater *updater, const QString &version, const QString &notice,
                     QWidget *parent)
    : BackdropPage(parent), updater_(updater)
{
    QVBoxLayout *l = stack();
    l->addStretch(1);
    l->addWidget(new IconView(this), 0, Qt::AlignHCenter);
    l->addSpacing(8);
    l->addWidget(plainLabel(Text::name, roundedFont(28, QFont::Bold), brand::ink(), this), 0,
                 Qt::AlignHCenter);
    version_ = plainLabel(Text::version + (version.isEmpty() ? Text::noVersion : version),
                          styleFont(TextStyle::Callout), brand::secondaryLabel(), this);
    version_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->addWidget(version_, 0, Qt::AlignHCenter);
    l->addSpacing(14);
    l->addWidget(new GradientText(Text::tagline, roundedFont(17, QFont::DemiBold), this), 0,
                 Qt::AlignHCenter);
    l->addSpacing(20);
    auto *updates = new QVBoxLayout;
    updates->setSpacing(8);
    check_ = new BrandButton(Text::check, false, this);
    check_->setObjectName(QStringLiteral("checkForUpdates"));
    connect(check_, &QAbstractButton::clicked, this, &AboutPage::checkForUpdates);
    updates->addWidget(check_, 0, Qt::AlignHCenter);
    automatic_ = new QCheckBox(Text::automatic, this);
    automatic_->setObjectName(QStringLiteral("automaticUpdateChecks"));
    automatic_->setFont(styleFont(TextStyle::Callout));
    setTextColor(automatic_, brand::primaryLabel(), brand::tertiaryLabel());
    // Room round the box and its text for the focus ring, which stands in
    // for the style's own dotted one.
    automatic_->setStyleSheet(QStringLiteral("QCheckBox { padding: 3px 6px; outline: none; }"));
    addFocusRing(automatic_);
    // The updater keeps the setting; a click writes it straight there.
    connect(automatic_, &QCheckBox::clicked, this, [this](bool on) {
        if (updater_)
            updater_->setAutomaticallyChecksForUpdates(on);
    });
    updates->addWidget(automatic_, 0, Qt::AlignHCenter);
    l->addLayout(updates);
    l->addStretch(1);
    // Links to the web site only when the build names one.
    if (brand::hasWebSite()) {
        auto *linkRow = new QHBoxLayout;
        linkRow->setSpacing(16);
        linkRow->addStretch(1);
        const std::pair<QString, QUrl> targets[] = {{Text::website, brand::siteUrl()},
                                                    {Text::privacy, brand::privacyUrl()},
                                                    {Text::contact, brand::contactUrl()}};
        for (const auto &[text, url] : targets) {
            if (!links_.isEmpty())
                linkRow->addWidget(
                    plainLabel(Text::dot, styleFont(TextStyle::Callout), brand::tertiaryLabel(), this));
            auto *link = new LinkLabel(text, url, this);
            link->setProperty("url", url);
            links_ << link;
            linkRow->addWidget(link);
        }
        linkRow->addStretch(1);
        l->addLayout(linkRow);
    }
    // With no links and no notice the foot is empty: left out, the block
    // from the icon to the update controls sits in the middle of the page.
    if (brand::hasWebSite() || !notice.isEmpty()) {
        l->addSpacing(6);
        l->addWidget(plainLabel(notice, styleFont(TextStyle::Caption), brand::tertiaryLabel(), this), 0,
                     Qt::AlignHCenter);
    }
    if (updater_)
        connect(updater_, &Updater::userCheckFinished, this,
                [this](const UpdateCheckResult &r) { showUpdateResult(window(), r); });
}

void AboutPage::showEvent(QShowEvent *e)
{
    // Read back from the updater each time the page is shown: the updater
    // keeps the setting, whether or not this build names an update feed.
    automatic_->setChecked(updater_ && updater_->automaticallyChecksForUpdates());
    automatic_->setEnabled(updater_ != nullptr);
    check_->setEnabled(updater_ != nullptr);
    BackdropPage::showEvent(e);
}

void AboutPage::checkForUpdates()
{
    QWidget *w = window();
    w->show();
    w->raise();
    w->activateWindow();
    if (updater_)
        updater_->checkForUpdates();
}

} // namespace dorvali
