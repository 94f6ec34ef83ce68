// The group editor's views under the keyboard and the pointer: a range row's boxes as an
// address is typed into them, and the dialog's name field and save button.

#include "screens/network_groups_screen/dialogs/edit_group/app_range_input/app_range_input.h"
#include "theme/ui_theme_provider.h"
#include "ui_components/input/ui_input.h"
#include "ui_components/text/ui_text.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gmock/gmock.h>

namespace {

// Keys go where the focus is, as they do from a keyboard, each handled before the next.
void typeAtFocus(const QString &keys)
{
    for (const QChar key : keys) {
        ASSERT_NE(QApplication::focusWidget(), nullptr) << "at " << QString(key).toStdString();
        QTest::keyClick(QApplication::focusWidget(), key.toLatin1());
        QApplication::processEvents();
    }
}

class RangeInputTest : public testing::Test {
protected:
    void show(AppRangeController &row)
    {
        new UiThemeProvider(&window, UiTheme::dark(1));
        input = new AppRangeInput(row, &window);
        window.resize(600, 120);
        input->resize(window.size());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QStringList shown() const
    {
        QStringList texts;
        for (int box = 0; box < AppRangeController::boxCount; ++box)
            texts.append(input->box(box)->lineEdit()->text());
        return texts;
    }

    QString endPrefix() const
    {
        return input->findChild<UiText *>(QStringLiteral("end-octet1"))->text() + QLatin1Char('.') +
               input->findChild<UiText *>(QStringLiteral("end-octet2"))->text();
    }

    QWidget window;
    AppRangeInput *input = nullptr;
};

TEST_F(RangeInputTest, ATypedRangeMovesAlongTheBoxesAndLeavesNoSeparatorInThem)
{
    AppIpRangeInputController row;
    show(row);
    EXPECT_EQ(endPrefix(), QStringLiteral("--.--"));
    input->box(0)->lineEdit()->setFocus();
    typeAtFocus(QStringLiteral("192.168.1.10-1.50"));
    const QStringList expected{"192", "168", "1", "10", "1", "50"};
    EXPECT_EQ(shown(), expected);
    for (int box = 0; box < AppRangeController::boxCount; ++box)
        EXPECT_EQ(row.controllers()[size_t(box)]->text(), expected[box]) << box;
    // The end's fixed network follows the start's.
    EXPECT_EQ(endPrefix(), QStringLiteral("192.168"));

    input->box(3)->lineEdit()->setFocus();
    input->box(3)->lineEdit()->clearFocus();
    QApplication::processEvents();
    ASSERT_TRUE(row.range());
    EXPECT_EQ(row.range()->length(), 41);
}

TEST_F(RangeInputTest, AStoredRowShowsItsEndsNetworkUntilTheStartIsRetyped)
{
    AppIpRangeInputController row(IpAddressRange(DeviceIpAddress::fromAddress(QStringLiteral("10.20.0.1")),
                                                 DeviceIpAddress::fromAddress(QStringLiteral("10.20.0.9"))));
    show(row);
    EXPECT_EQ(endPrefix(), QStringLiteral("10.20"));
    input->box(1)->lineEdit()->setFocus();
    input->box(1)->lineEdit()->selectAll();
    typeAtFocus(QStringLiteral("7"));
    EXPECT_EQ(endPrefix(), QStringLiteral("10.7"));
    QTest::keyClick(input->box(1)->lineEdit(), Qt::Key_Backspace);
    QApplication::processEvents();
    EXPECT_EQ(endPrefix(), QStringLiteral("10.20")) << "an empty box shows the stored end's octet";
}

} // namespace
