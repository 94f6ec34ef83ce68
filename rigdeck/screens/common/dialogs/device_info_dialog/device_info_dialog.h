#pragma once

#include "support/ui_themed_widget.h"
#include "util/streams/stream_subject.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class AppValueGroup;
class DeviceInfoDialogChart;
class DeviceInfoReads;
class MinerController;
class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;
class UiText;
struct AppListItemDescription;

// The box of one value of the device panel: rounded, on the page surface (or a colour of its
// own), with an optional badge at its top right and an optional tap action.
class DeviceInfoPlate : public UiThemedWidget {
    Q_OBJECT

public:
    explicit DeviceInfoPlate(QWidget *content, QWidget *parent = nullptr);

    QWidget *content() const { return _content; }
    void setBadge(QWidget *badge);
    void setBackground(std::optional<QColor> color);
    void setOnTap(std::function<void()> action);

    // Room for its whole label in the language and scale in force, where the row has it.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *_content;
    QHBoxLayout *_row;
    QPointer<QWidget> _badge;
    std::optional<QColor> _background;
    std::function<void()> _onTap;
    bool _hovered = false;
};

// The side drawer's details of one device: the header as the record was at opening, then
// basics, metrics with chain states and presets, charts (families that report detailed records), pools, fans and the
// hosting fee, updated in place whenever the row's record changes. A device that leaves the
// list closes the drawer.
class DeviceInfoDialog : public UiThemedWidget {
    Q_OBJECT

public:
    explicit DeviceInfoDialog(std::shared_ptr<MinerController> controller, QWidget *parent = nullptr);
    ~DeviceInfoDialog() override;

    const std::shared_ptr<MinerController> &controller() const { return _controller; }
    DeviceInfoReads &reads() const { return *_reads; }
    DeviceInfoDialogChart *chart() const { return _chart; }

    // What tests read: the plate under an object name, its label and value texts.
    AppValueGroup *valueGroup(const QString &name) const;

protected:
    void themeChanged() override;

private:
    struct Plates;

    void refresh();
    void refreshPresets();
    void closeDrawer();

    std::shared_ptr<MinerController> _controller;
    std::unique_ptr<DeviceInfoReads> _reads;
    std::unique_ptr<Plates> _plates;
    UiText *_address;
    QScrollArea *_scroll;
    // The body until the scroll area takes it.
    QWidget *_body = nullptr;
    QString _ipText;
    QString _macText;
    DeviceInfoDialogChart *_chart = nullptr;
    Subscription _presets;
    Subscription _model;
};
