#pragma once

// The device list's menus under test: the list of a group of four simulated devices in two
// ranges of the /24 the test names, and a themed window that shows a menu as tall as it asks to
// be, so that its rows are clicked where they show.

#include "miners_list_scope.h"
#include "screens/common/controllers/modifiers_controller.h"
#include "screens/common/widgets/list_menu_rows.h"
#include "theme/ui_theme_provider.h"

#include <QTest>
#include <gtest/gtest.h>

namespace testing_support {

class ListMenuWindow : public testing::Test {
protected:
    // `network` as "198.18.61.": the ranges .1 to .2 and .3 to .4.
    explicit ListMenuWindow(const QString &network)
    {
        PresetsService::instance(); // no stored presets
        const auto at = [&](int host) {
            return DeviceIpAddress::fromAddress(network + QString::number(host));
        };
        list = scope.open(MinersListScope::groupOf(Farm(
            QStringLiteral("two ranges"), {IpAddressRange(at(1), at(2)), IpAddressRange(at(3), at(4))})));
        EXPECT_TRUE(scope.stepUntil([&] { return list->filteredOrdered().size() == 4; }));
        new UiThemeProvider(&window, theme);
        window.resize(700, 1100);
    }
    ~ListMenuWindow() override
    {
        delete menu;
        list->dispose();
    }

    ModifiersController &modifiers() const { return list->modifiersController(); }
    std::function<void()> closer()
    {
        return [this] { ++closed; };
    }
    // Shows `content` in place of the menu shown before.
    template <typename W>
    W *show(W *content)
    {
        delete menu;
        menu = content;
        menu->setParent(&window);
        menu->resize(std::max(menu->sizeHint().width(), 400), 1000);
        window.show();
        menu->show();
        return content;
    }
    // The shown row of this name.
    UiMenuListItem *row(const QString &name) const
    {
        for (auto *found : window.findChildren<UiMenuListItem *>(name))
            if (found->isVisible())
                return found;
        return nullptr;
    }
    void click(QWidget *target)
    {
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton);
        // Rows of a page built meanwhile show on the next turn of the loop.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void tap(const QString &name)
    {
        SCOPED_TRACE(name.toStdString());
        click(row(name));
    }
    bool marked(const QString &name) const
    {
        auto *choice = qobject_cast<list_menu::ChoiceRow *>(row(name));
        return choice && choice->isSelected();
    }

    MinersListScope scope;
    std::unique_ptr<MinerListController> list;
    UiThemePtr theme = UiTheme::light(1);
    QWidget window;
    QWidget *menu = nullptr;
    int closed = 0;
};

} // namespace testing_support
