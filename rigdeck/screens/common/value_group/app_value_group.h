#pragma once

#include "screens/common/value_group/app_value_group_painter.h"
#include "support/ui_themed_widget.h"

#include <QPointer>

// One labelled value: a figure of a header or a panel, or a value cell of a list row. It is
// painted by AppValueGroupPainter; a view given with setValueWidget stands in the value's place.
class AppValueGroup : public UiThemedWidget {
    Q_OBJECT

public:
    explicit AppValueGroup(AppListItemDescription description, AppValueGroupOptions options = {},
                           QWidget *parent = nullptr);

    static double getHeight(const UiTheme &theme) { return AppValueGroupPainter::height(theme); }

    const AppListItemDescription &description() const { return _description; }
    void setDescription(AppListItemDescription description);
    // The group takes ownership; null returns to the value text.
    void setValueWidget(QWidget *widget);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void themeChanged() override;

private:
    void applyDescription();
    void placeValueWidget();

    AppListItemDescription _description;
    AppValueGroupOptions _options;
    QPointer<QWidget> _valueWidget;
    bool _pressed = false;
};
