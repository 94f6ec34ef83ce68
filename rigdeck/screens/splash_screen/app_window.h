#pragma once

#include <QCoro/QCoroTask>
#include <QWidget>
#include <functional>

// The top-level window. Closing it first runs `beforeClose` (the services' shutdown with
// their pending writes), then closes it and ends the application; a close request while the
// shutdown runs is ignored.
class AppWindow : public QWidget {
    Q_OBJECT

public:
    explicit AppWindow(QWidget *parent = nullptr);

    void setBeforeClose(std::function<QCoro::Task<void>()> beforeClose)
    {
        _beforeClose = std::move(beforeClose);
    }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    QCoro::Task<void> closeAfterShutdown();

    std::function<QCoro::Task<void>()> _beforeClose;
    enum class Closing { no, shuttingDown, done } _closing = Closing::no;
};
