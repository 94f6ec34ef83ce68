/*
 * Keeps a window open through an asynchronous shutdown by refusing the first close request and
 * issuing its own once the work has finished.
 */
#include "screens/splash_screen/app_window.h"

#include <QCloseEvent>
#include <QCoreApplication>

AppWindow::AppWindow(QWidget *parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Rigdeck"));
    setAttribute(Qt::WA_TranslucentBackground);
}

void AppWindow::closeEvent(QCloseEvent *event)
{
    if (_closing == Closing::done || !_beforeClose) {
        event->accept();
        return;
    }
    event->ignore();
    if (_closing == Closing::no)
        closeAfterShutdown();
}

QCoro::Task<void> AppWindow::closeAfterShutdown()
{
    _closing = Closing::shuttingDown;
    co_await _beforeClose();
    // Must come before close(), whose closeEvent would otherwise ignore the request again.
    _closing = Closing::done;
    close();
    // The application ends with its window, whatever else is still open.
    QCoreApplication::quit();
}
