#pragma once

#include <QVariant>
#include <QWidget>
#include <memory>

class MinerListController;

// The page of the route "/miners_list": the devices of the group its arguments name. It owns
// the list's controller from its making to its end; arguments of another kind show the error
// view instead, and no controller is made.
class MinersListScreen : public QWidget {
    Q_OBJECT

public:
    explicit MinersListScreen(const QVariant &arguments, QWidget *parent = nullptr);
    ~MinersListScreen() override;

    // None when the arguments were wrong.
    MinerListController *listController() const { return _listController.get(); }

private:
    std::unique_ptr<MinerListController> _listController;
};
