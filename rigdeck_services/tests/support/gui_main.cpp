#include <QApplication>
#include <gmock/gmock.h>

int main(int argc, char **argv)
{
    // Widget tests draw off screen, also when ctest lists them before the run.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
