#pragma once

#include "support/ui_themed_widget.h"
#include "theme/ui_color_set.h"

#include <optional>

class QVBoxLayout;

// The frame of a control container: a thin rounded border in the colour set's tint (the
// default line colour without a set) around a column of parts.
class UiControlContainerWrapper : public UiThemedWidget {
    Q_OBJECT

public:
    explicit UiControlContainerWrapper(std::optional<UiColorSet> colorSet = std::nullopt,
                                       QWidget *parent = nullptr);

    // The frame takes ownership of its parts.
    void addPart(QWidget *part);
    void setColorSet(std::optional<UiColorSet> colorSet);
    QColor borderColor() const;
    double cornerRadius() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<UiColorSet> _colorSet;
    QVBoxLayout *_layout;
};
