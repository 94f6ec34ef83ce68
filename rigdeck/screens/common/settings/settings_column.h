#pragma once

#include "support/ui_themed_widget.h"

class QVBoxLayout;

// A settings tab's column, built the first time it has a theme (its controls measure
// themselves as they are made), its items a number of u2 apart at every scale.
class SettingsColumn : public UiThemedWidget {
    Q_OBJECT

public:
    explicit SettingsColumn(double spacingUnits, QWidget *parent = nullptr);

protected:
    virtual void build(QVBoxLayout *column) = 0;
    void themeChanged() override;
    bool isBuilt() const { return _column != nullptr; }

private:
    double _spacingUnits;
    QVBoxLayout *_column = nullptr;
};
