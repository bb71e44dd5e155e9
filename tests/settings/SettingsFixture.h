#pragma once
#include "FakeAppServices.h"
#include "core/model/AppModel.h"
#include "settings/SettingsPages.h"
#include "settings/SettingsWindow.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace dorvali::test {

// A model over fake services, for the settings pages.
class SettingsTest : public ::testing::Test {
protected:
    FakeAppServices fakes;
    std::unique_ptr<AppModel> model;
    AppModel &make()
    {
        model = std::make_unique<AppModel>(fakes.allServices());
        fakes.store.clearLog();
        return *model;
    }
};

// The settings window shown and active, as the user finds it on opening.
inline std::unique_ptr<SettingsWindow> showSettings(const SettingsContext &context)
{
    std::unique_ptr<SettingsWindow> window(makeSettingsWindow(context));
    window->show();
    QApplication::setActiveWindow(window.get());
    window->activateWindow();
    QCoreApplication::processEvents();
    return window;
}

// Selects a tab; its page, built and laid out.
inline QWidget *showTab(SettingsWindow &window, SettingsTab tab)
{
    window.selectTab(tab);
    QWidget *page = window.page(tab);
    QCoreApplication::processEvents();
    return page;
}

} // namespace dorvali::test
