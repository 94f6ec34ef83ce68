#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

// The pages of one popover, one shown at a time: a change of page builds the new page and
// cross-fades from the old one over 300 ms. A new host starts on page 0, so each opening of
// the popover does.
class MenuPageHost : public QWidget {
    Q_OBJECT

public:
    // Builds a page; its rows lead to other pages through the host.
    using PageBuilder = std::function<QWidget *(int page, MenuPageHost &host)>;

    explicit MenuPageHost(PageBuilder build, QWidget *parent = nullptr);

    int page() const { return _page; }
    QWidget *pageWidget() const { return _shown; }
    // Shows `page` built anew.
    void showPage(int page);

private:
    class LeavingPicture;

    PageBuilder _build;
    int _page = 0;
    QPointer<QWidget> _shown;
    LeavingPicture *_leaving;
};
