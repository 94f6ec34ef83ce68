#pragma once

#include <QPointer>
#include <QScrollArea>

// A dialog's column that grows with what it holds up to `limit`, then scrolls (a scroll area
// alone asks for a few lines' height whatever it holds). Paragraphs in it wrap, so what it
// holds is as tall as its width makes it, not as its size hint, which counts a paragraph as
// one line. The content's themed texts can be measured only once it is in the window: it is
// taken when the dialog is polished to show, just before its first layout, so that the box
// comes in at its size. A field the keyboard moves to is scrolled into view.
class FittedScrollArea : public QScrollArea {
public:
    // How tall what it holds is: its height for the column's width, or at least its preferred
    // height, for content whose fields report less for a width than they take.
    enum class Fit { heightForWidth, atLeastPreferred };

    FittedScrollArea(QWidget *content, int limit, Fit fit = Fit::heightForWidth);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    bool event(QEvent *event) override;
    // What it holds grows (a card shows more, a notice comes): the box then asks for the new
    // height.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // With `Fit::atLeastPreferred`, what it holds keeps its preferred height and scrolls,
    // rather than being squeezed.
    void holdPreferredHeight();

    QPointer<QWidget> _content;
    int _limit;
    Fit _fit;
};
