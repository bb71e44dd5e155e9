#include "shell/UpdatePrompt.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace dorvali {

QString updateResultText(const UpdateCheckResult &r)
{
    switch (r.kind) {
    case UpdateCheckResult::Kind::NoFeed:
        return QStringLiteral("Updates for Dorvali come with the package you installed it from: "
                              "your package manager installs them.");
    case UpdateCheckResult::Kind::UpToDate:
        return QStringLiteral("Dorvali is up to date.");
    case UpdateCheckResult::Kind::Available:
        return QStringLiteral("Dorvali %1 is available.").arg(r.version);
    case UpdateCheckResult::Kind::Failed:
        return QStringLiteral("Dorvali could not check for updates: %1").arg(r.error);
    }
    return QString();
}

void showUpdateResult(QWidget *parent, const UpdateCheckResult &r)
{
    QMessageBox box(parent);
    box.setWindowTitle(QStringLiteral("Check for Updates"));
    box.setTextFormat(Qt::PlainText);
    box.setText(updateResultText(r));
    QPushButton *open = nullptr;
    if (r.kind == UpdateCheckResult::Kind::Available && r.link.isValid())
        open = box.addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Ok);
    box.exec();
    if (open && box.clickedButton() == open)
        QDesktopServices::openUrl(r.link);
}

} // namespace dorvali
