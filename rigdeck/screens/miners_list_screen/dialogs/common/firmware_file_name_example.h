#pragma once

#include "support/ui_themed_widget.h"

class QLabel;

// An annotated example of an archive name: the name part in green and the version part in the
// accent colour, as the name and version inputs are framed; its tool tip names every part.
class FirmwareFileNameExample : public UiThemedWidget {
    Q_OBJECT

public:
    // `update` picks the update archive's ending, else the install archive's.
    explicit FirmwareFileNameExample(bool update, QWidget *parent = nullptr);

    // The example as plain text.
    QString fileName() const;

protected:
    void themeChanged() override;

private:
    bool _update;
    QLabel *_caption;
    QLabel *_example;
};
