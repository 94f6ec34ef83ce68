/*
 * Builds the layout and its contents on the first theme change that finds a theme, then sets the
 * spacing from u2 then and on later changes.
 */
#include "screens/common/settings/settings_column.h"

#include <QVBoxLayout>
#include <cmath>

SettingsColumn::SettingsColumn(double spacingUnits, QWidget *parent)
    : UiThemedWidget(parent), _spacingUnits(spacingUnits)
{ }

void SettingsColumn::themeChanged()
{
    UiThemedWidget::themeChanged();
    if (!hasTheme())
        return;
    if (!_column) {
        _column = new QVBoxLayout(this);
        _column->setContentsMargins(0, 0, 0, 0);
        build(_column);
    }
    _column->setSpacing(int(std::round(_spacingUnits * theme()->size().u2())));
}
