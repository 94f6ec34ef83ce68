#pragma once

#include "app_infrastructure/app_clock.h"
#include "screens/common/seasonal/snow_field.h"

#include <QImage>
#include <QWidget>
#include <map>
#include <memory>

// Falling snow over the widget's area: the flakes of a `SnowField`, drawn as glyphs of DejaVu
// Sans at twice their radius in one colour (each glyph and size rendered once). It moves on
// the clock's frames only while shown, and lets the pointer through.
class Snow : public QWidget {
    Q_OBJECT

public:
    // The flakes move on every frame of the clock, most of them by less than a pixel; the
    // picture is drawn anew on every second frame, which keeps their speed and looks as smooth,
    // and halves the repainting of everything the snow falls behind.
    static constexpr int framesPerPicture = 2;

    Snow(int count, double maxRadius, QColor color, std::shared_ptr<AppClock> clock,
         QWidget *parent = nullptr);
    ~Snow() override;

    // A change of any of them gives the flakes new sizes (see `SnowField::configure`).
    void configure(int count, double maxRadius, QColor color);
    // How visible a flake is at a height (0 at the top, 1 at the bottom); fully everywhere by
    // default. The bands of the app screen fade towards the content.
    void setFade(std::function<double(double)> fade) { _fade = std::move(fade); }

    const SnowField &field() const { return _field; }
    QColor color() const { return _color; }
    bool isRunning() const { return static_cast<bool>(_frames); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    const QImage &glyph(QChar character, int pixelSize);

    std::shared_ptr<AppClock> _clock;
    SnowField _field;
    QColor _color;
    std::function<double(double)> _fade;
    std::unique_ptr<ClockTimer> _frames;
    int _framesUndrawn = 0;
    std::map<std::pair<char16_t, int>, QImage> _glyphs;
};
