#pragma once

#include "support/ui_themed_widget.h"

#include <QString>

// Stands for a screen that this build does not have yet: its translated title, centred.
class RoutePlaceholder : public UiThemedWidget {
    Q_OBJECT

public:
    explicit RoutePlaceholder(QString titleKey, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString _titleKey;
};
