#pragma once

#include <QWidget>
#include <functional>

// A rounded, bordered box that a tap anywhere on it acts on: accent colours while chosen,
// neutral ones otherwise, its border stronger under the pointer. Its content is the caller's.
class AppChoiceCard : public QWidget {
public:
    explicit AppChoiceCard(std::function<void()> onTap, QWidget *parent = nullptr);

    bool isChosen() const { return _chosen; }
    // Repaints; the caller keeps its own mark (a radio, a checkbox) in step.
    void setChosen(bool chosen);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::function<void()> _onTap;
    bool _chosen = false;
};
